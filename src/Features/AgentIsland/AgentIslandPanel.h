#pragma once

#include "Features/AgentIsland/AgentIslandView.h"

#include <QObject>
#include <QRect>

#include <memory>

class AnimatedOverlayPanel;
class FocusRingPanel;
class OverlayWindowHints;
class VoiceLayerModel;

// The island's window: an overlay panel hanging from the top edge of the primary screen's work
// area, centred, shown while the voice layer is on and hidden when it goes off. It never takes
// the focus and, without a compositor, is cut to the island's outline.
class AgentIslandPanel : public QObject
{
    Q_OBJECT

public:
    AgentIslandPanel(VoiceLayerModel& model, AgentIslandView::Actions actions,
                     const OverlayWindowHints* hints = nullptr, QObject* parent = nullptr);
    ~AgentIslandPanel() override;

    void show();
    void hide();
    bool isShown() const;
    AgentIslandView& view() { return *m_view; }
    // The ring that follows the focused window while the island is shown.
    void setFocusRing(FocusRingPanel* ring) { m_ring = ring; }

    // The island's frame: centred on the work area, touching its top edge.
    static QRect frameFor(const QSize& size, const QRect& workArea);

private:
    void follow();
    void place();

    VoiceLayerModel& m_model;
    std::unique_ptr<AnimatedOverlayPanel> m_panel;
    AgentIslandView* m_view = nullptr;
    FocusRingPanel* m_ring = nullptr;
};
