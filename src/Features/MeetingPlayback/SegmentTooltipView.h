#pragma once

#include "Features/MeetingPlayback/FloatingBubble.h"
#include "Features/MeetingPlayback/SegmentTooltip.h"

#include <optional>

// Shows a SegmentTooltip over the window's other widgets (see FloatingBubble); it shows and hides
// at once unless given a fade time.
class SegmentTooltipView : public FloatingBubble
{
public:
    explicit SegmentTooltipView(QWidget* window);

    void showAt(const SegmentTooltip& tooltip, const QPoint& bottomCentreInWindow);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<SegmentTooltip> m_tooltip;
};
