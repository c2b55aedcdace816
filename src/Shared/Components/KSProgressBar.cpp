/*
 * Paints a track and a gradient fill whose length comes from a tween, not straight from the
 * progress value. setProgress gives the tween a new target, and each value it reports triggers a
 * repaint that reads shownFraction.
 */
#include "KSProgressBar.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSColors.h"
#include "Shared/Styles/DSTween.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

double clampFraction(double value)
{
    return std::min(std::max(value, 0.0), 1.0);
}

DSAnimation easeInOut()
{
    QEasingCurve curve(QEasingCurve::InOutQuad);
    return {curve, 0.4};
}

} // namespace

KSProgressBar::KSProgressBar(double progress, double height, const QColor& trackColor, QWidget* parent)
    : QWidget(parent), m_progress(progress), m_height(height), m_track(trackColor),
      m_fraction(new DSTween(clampFraction(progress), this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The widget takes whole pixels, so a height of 5.5 gets 6, while painting uses the exact
    // value.
    setFixedHeight(static_cast<int>(std::ceil(height)));
    connect(m_fraction, &DSTween::valueChanged, this, qOverload<>(&QWidget::update));
}

void KSProgressBar::setProgress(double progress)
{
    // The raw value is kept: after 1.3, progress() returns 1.3 although the fill stops at the full
    // width.
    m_progress = progress;
    m_fraction->animateTo(clampFraction(progress), easeInOut());
}

double KSProgressBar::shownFraction() const
{
    return m_fraction->value();
}

QSize KSProgressBar::sizeHint() const
{
    return QSize(120, static_cast<int>(std::ceil(m_height)));
}

void KSProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(0, 0, width(), m_height);
    const double radius = cornerRadius();
    QPainterPath clip;
    clip.addRoundedRect(bounds, radius, radius);
    // A fill narrower than its two corners gets smaller ones and would stick out of the track's
    // rounded end; the clip prevents that.
    painter.setClipPath(clip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_track);
    painter.drawRoundedRect(bounds, radius, radius);
    const double fillWidth = bounds.width() * shownFraction();
    if (fillWidth <= 0) {
        return;
    }
    // The gradient spans the filled part only, so its right end has the brand colour at any
    // fraction.
    QLinearGradient gradient(0, 0, fillWidth, 0);
    gradient.setColorAt(0, Color::hex(0x9A87D6));
    gradient.setColorAt(1, KSColors::ksBrand());
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(0, 0, fillWidth, m_height), radius, radius);
}
