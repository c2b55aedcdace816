/*
 * Shows a short text centred on a black capsule that is sized from that same text and font.
 */
#include "Features/Indicator/ScaleLabel.h"

#include "Shared/Extensions/KSFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kHorizontalInset = 14;
constexpr int kVerticalInset = 10;

} // namespace

ScaleLabel::ScaleLabel(const QString& value, QWidget* parent) : QWidget(parent), m_value(value)
{
    // Its steps keep one width: the figures come from a family whose digits share one advance.
    QFont figures = KSFont::ksBodyMedium();
    figures.setFamily(KSFont::figureFamily());
    setFont(figures);
    // Fixed both ways, so the layout neither stretches nor squeezes the capsule.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(value);
}

void ScaleLabel::setValue(const QString& value)
{
    m_value = value;
    setAccessibleName(value);
    // The layout asks for the size again in case the text became wider; the repaint is requested
    // separately, since a text of equal width changes no geometry.
    updateGeometry();
    update();
}

QSize ScaleLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Rounded up before the insets are added, so the text is not cut: an advance of 30.2 gives 31
    // + 28 = 59.
    return {int(std::ceil(metrics.horizontalAdvance(m_value))) + 2 * kHorizontalInset,
            int(std::ceil(metrics.height())) + 2 * kVerticalInset};
}

void ScaleLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    painter.setFont(font());
    painter.setPen(QColor(255, 255, 255, 128));
    painter.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, m_value);
}
