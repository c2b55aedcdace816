#pragma once

#include "Features/MeetingPlayback/SegmentTooltip.h"

#include <QWidget>

#include <optional>

class DSTween;

// Shows a SegmentTooltip over the window's other widgets, its bottom centre on a point of the
// window; it takes no pointer input. With a fade time set it fades in when shown and out when
// dismissed; without one it shows and hides at once.
class SegmentTooltipView : public QWidget
{
public:
    explicit SegmentTooltipView(QWidget* window);

    void showAt(const SegmentTooltip& tooltip, const QPoint& bottomCentreInWindow);
    void dismiss();
    void setFadeSeconds(double seconds) { m_fadeSeconds = seconds; }
    // How much of the bubble shows, 0..1.
    double opacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fadeTo(double target);

    std::optional<SegmentTooltip> m_tooltip;
    DSTween* m_opacity = nullptr;
    double m_fadeSeconds = 0;
};
