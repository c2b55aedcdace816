#pragma once

#include "Features/AgentIsland/AgentIslandView.h"

#include <QObject>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

class AnimatedOverlayPanel;
class FocusRingPanel;
class IslandContext;
class OverlayWindowHints;
class VoiceLayerModel;

// The island's window: an overlay panel hanging from the top edge of the primary screen, centred,
// shown while the voice layer is on and hidden when it goes off. It never takes the focus, except
// while the user types in the island's field: then it takes the keyboard and gives it back to the
// window that had it when the field lets it go. Without a compositor it is cut to the island's
// outline.
class AgentIslandPanel : public QObject
{
    Q_OBJECT

public:
    // How the keyboard is taken from the window in front and given back to it.
    struct Keyboard
    {
        // The window that has the keyboard now, none when unknown or one of ours.
        std::function<std::optional<unsigned long>()> activeWindow;
        std::function<void(unsigned long window)> activate;
    };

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
    void setKeyboard(Keyboard keyboard) { m_keyboard = std::move(keyboard); }
    // Whether the panel may take the keyboard now.
    bool takesKeyboard() const { return m_takesKeyboard; }

    // The island's frame: centred on the screen, touching its top edge.
    static QRect frameFor(const QSize& size, const QRect& screen);

private:
    void follow();
    void place();
    void takeKeyboard();
    void giveKeyboardBack();
    void stayOverRing();

    VoiceLayerModel& m_model;
    const OverlayWindowHints* m_hints;
    std::unique_ptr<AnimatedOverlayPanel> m_panel;
    AgentIslandView* m_view = nullptr;
    FocusRingPanel* m_ring = nullptr;
    Keyboard m_keyboard;
    bool m_takesKeyboard = false;
    std::optional<unsigned long> m_returnTo;
};
