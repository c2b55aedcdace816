#pragma once

#include "Features/AgentIsland/AgentIslandView.h"
#include "Features/AgentIsland/NotchPanel.h"
#include "Platform/WindowLooks.h"
#include "Shared/Panels/ScreenLayoutTracker.h"

#include <QObject>
#include <QRect>

#include <memory>

class FocusRingPanel;
class IslandContext;
class OverlayWindowHints;
class PointerPosition;
class VoiceLayerModel;

// The island's owner: its window (a NotchPanel) hangs from the top edge of the primary screen,
// centred, shown while the voice layer is on and hidden when it goes off, and stays over the focus
// ring; the island's field takes the keyboard through it. While shown it follows the primary
// screen as the screens change (its size, another primary, a monitor added or removed).
class AgentIslandPanel : public QObject
{
    Q_OBJECT

public:
    using Keyboard = NotchPanel::Keyboard;

    AgentIslandPanel(VoiceLayerModel& model, IslandContext& context, AgentIslandView::Actions actions,
                     const OverlayWindowHints* hints = nullptr, QObject* parent = nullptr);
    ~AgentIslandPanel() override;

    void show();
    void hide();
    bool isShown() const;
    AgentIslandView& view() { return *m_view; }
    // The ring that follows the focused window while the island is shown.
    // The island stays over it.
    void setFocusRing(FocusRingPanel* ring);
    // The pointer the face looks at, followed while the island is shown.
    void setPointer(PointerPosition* pointer);
    // Where the face's resting looks are kept; none draws every look.
    void setWindowLooks(const WindowLooksFactory& looks);
    void setKeyboard(Keyboard keyboard) { m_panel->setKeyboard(std::move(keyboard)); }
    // Whether the panel may take the keyboard now.
    bool takesKeyboard() const { return m_panel->takesKeyboard(); }

    // The island's frame: centred on the screen, touching its top edge.
    static QRect frameFor(const QSize& size, const QRect& screen);

private:
    void follow();
    void place();
    void stayOverRing();

    VoiceLayerModel& m_model;
    const OverlayWindowHints* m_hints;
    std::unique_ptr<NotchPanel> m_panel;
    ScreenLayoutTracker m_layout{this, ScreenLayoutTracker::Follows::primary};
    AgentIslandView* m_view = nullptr;
    FocusRingPanel* m_ring = nullptr;
    PointerPosition* m_pointer = nullptr;
};
