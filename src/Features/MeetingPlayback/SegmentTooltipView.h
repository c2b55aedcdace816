#pragma once

#include "Features/MeetingPlayback/SegmentTooltip.h"

#include <QWidget>

#include <optional>

// Shows a SegmentTooltip over the window's other widgets, its bottom centre on a point of the
// window; it takes no pointer input.
class SegmentTooltipView : public QWidget
{
public:
    explicit SegmentTooltipView(QWidget* window);

    void showAt(const SegmentTooltip& tooltip, const QPoint& bottomCentreInWindow);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<SegmentTooltip> m_tooltip;
};
