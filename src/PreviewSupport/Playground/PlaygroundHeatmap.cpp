#include "PreviewSupport/Playground/PlaygroundHeatmap.h"

#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEntranceSpec.h"
#include "Shared/Styles/DSReduceMotion.h"
#include "Shared/Styles/DSTween.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kHeatmapEntrance = 0.5;
constexpr double kHeatmapReducedFade = 0.2;

} // namespace

PlaygroundHeatmap::PlaygroundHeatmap(QWidget* parent) : QWidget(parent), m_clock(new DSTween(0, this))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(m_clock, &DSTween::valueChanged, this, qOverload<>(&QWidget::update));
}

int PlaygroundHeatmap::level(int day, int week)
{
    const double s = std::sin((week + 1) * 12.9898 + (day + 1) * 78.233) * 43758.5453;
    const double r = s - std::floor(s);
    const double f = (day == 0 || day == 6) ? 0.55 : 1.0;
    double v = r * (0.28 + 0.62 * week / 52.0) * f;
    if (week < 6) {
        v *= 0.25;
    }
    if (week >= 45) {
        v = std::max(v, 0.42);
    }
    if (week == 52 && day > 3) {
        return 0;
    }
    const double thresholds[] = {0.12, 0.3, 0.48, 0.66};
    return int(std::find_if(std::begin(thresholds), std::end(thresholds), [v](double t) { return v < t; }) -
               std::begin(thresholds));
}

double PlaygroundHeatmap::cellDelay(int day, int week)
{
    return 0.28 + 0.013 * week + 0.022 * day;
}

double PlaygroundHeatmap::cellSide(double width) const
{
    return std::max(1.0, (width - kCellSpacing * (kWeeks - 1)) / kWeeks);
}

int PlaygroundHeatmap::heightForWidth(int width) const
{
    return int(std::ceil(cellSide(width) * kDays + kCellSpacing * (kDays - 1)));
}

QSize PlaygroundHeatmap::sizeHint() const
{
    return QSize(800, heightForWidth(800));
}

// One clock runs from 0 to the last cell's end; each cell reads its own progress from it.
void PlaygroundHeatmap::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started) {
        return;
    }
    m_started = true;
    const double end = cellDelay(kDays - 1, kWeeks - 1) + kHeatmapEntrance;
    m_clock->animateTo(end, DSAnimation::cubic(QPointF(0, 0), QPointF(1, 1), end));
}

void PlaygroundHeatmap::paintEvent(QPaintEvent*)
{
    const bool reduced = DSReduceMotion::instance().isOn();
    const double duration = reduced ? kHeatmapReducedFade : kHeatmapEntrance;
    const DSAnimation curve =
        reduced ? DSAnimation::dsEase(duration) : DSEntranceSpec::animation(DSEntrance::cell, duration);
    const double hiddenScale = reduced ? 1.0 : DSEntranceSpec::of(DSEntrance::cell).hiddenScale;
    const double side = cellSide(width());
    const double left = (width() - (side * kWeeks + kCellSpacing * (kWeeks - 1))) / 2;
    const QList<QColor> shades = DSColors::dsHeatmap();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int week = 0; week < kWeeks; ++week) {
        for (int day = 0; day < kDays; ++day) {
            const double local = std::clamp((m_clock->value() - cellDelay(day, week)) / duration, 0.0, 1.0);
            const double shown = curve.valueAt(local);
            if (shown <= 0) {
                continue;
            }
            const double scale = hiddenScale + (1 - hiddenScale) * shown;
            const QPointF centre(left + week * (side + kCellSpacing) + side / 2,
                                 day * (side + kCellSpacing) + side / 2);
            const double s = side * scale;
            painter.setOpacity(std::clamp(shown, 0.0, 1.0));
            painter.setBrush(shades[level(day, week)]);
            painter.drawRoundedRect(QRectF(centre.x() - s / 2, centre.y() - s / 2, s, s), 3 * scale,
                                    3 * scale);
        }
    }
}
