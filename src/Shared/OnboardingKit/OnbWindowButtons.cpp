/*
 * Paints three discs with their glyphs, placed back from the bar's right end and centred on its
 * height. Sizes scale with the button, while the edge margin stays fixed. The painter's state is
 * saved and restored around the work.
 */
#include "Shared/OnboardingKit/OnbWindowButtons.h"

#include <QPainter>

namespace {

constexpr double kEdge = 12;

QColor black(double opacity)
{
    return QColor::fromRgbF(0, 0, 0, float(opacity));
}

} // namespace

double OnbWindowButtons::paint(QPainter& painter, const QRectF& bar, double button)
{
    const double gap = button * 0.36;
    const double glyph = button * 0.16;
    const double top = bar.center().y() - button / 2;
    painter.save();
    for (int i = 0; i < 3; ++i) {
        // With a button of 22 the gap is 7.92: in a bar ending at 400 the discs start at 306.16,
        // 336.08 and 366. The returned width, 93.84, reaches exactly to the first one.
        const QRectF disc(bar.right() - kEdge - (3 - i) * button - (2 - i) * gap, top, button, button);
        painter.setPen(Qt::NoPen);
        painter.setBrush(black(0.07));
        painter.drawEllipse(disc);
        painter.setPen(QPen(black(0.7), button / 17, Qt::SolidLine, Qt::RoundCap));
        // Without this the square would be filled with the disc's grey.
        painter.setBrush(Qt::NoBrush);
        const QPointF c = disc.center();
        switch (i) {
        case 0:
            painter.drawLine(QPointF(c.x() - glyph * 1.15, c.y() + glyph * 0.85),
                             QPointF(c.x() + glyph * 1.15, c.y() + glyph * 0.85));
            break;
        case 1:
            painter.drawRect(QRectF(c.x() - glyph, c.y() - glyph, 2 * glyph, 2 * glyph));
            break;
        default:
            painter.drawLine(c + QPointF(-glyph, -glyph), c + QPointF(glyph, glyph));
            painter.drawLine(c + QPointF(-glyph, glyph), c + QPointF(glyph, -glyph));
            break;
        }
    }
    painter.restore();
    return kEdge + 3 * button + 2 * gap;
}
