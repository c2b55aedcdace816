/*
 * Supplies the island's colours as plain functions and builds the outlines of its body and ears as
 * closed paths. Nothing here keeps state apart from the constant table of file kinds. Both
 * outlines follow the rectangle they are given, position included, so the caller only has to fill
 * them.
 */
#include "Features/AgentIsland/IslandStyle.h"

#include <QHash>

#include <algorithm>

namespace IslandStyle {

QColor hex(unsigned rgb)
{
    // Red is the highest of the three bytes: 0x7C70C0 gives 124, 112, 192. Bits above the lowest
    // 24 are dropped and the colour is opaque.
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

QColor ink()
{
    return Qt::black;
}
QColor card()
{
    return hex(0x121217);
}
QColor lavender()
{
    return hex(0x7C70C0);
}
QColor lavenderLight()
{
    return hex(0xB8AFEA);
}
QColor muted()
{
    return hex(0x8F8FA0);
}
QColor soft()
{
    return hex(0xC8C8D0);
}
QColor dim()
{
    return hex(0xA9A9B4);
}
QColor off()
{
    return hex(0x6F6F7A);
}
QColor amber()
{
    return hex(0xE0A458);
}

QColor ext(const QString& upperExtension)
{
    static const QHash<QString, unsigned> kinds{
        {QStringLiteral("PDF"), 0xD96C6C},     {QStringLiteral("XLSX"), 0x2FA84A},
        {QStringLiteral("XLS"), 0x2FA84A},     {QStringLiteral("CSV"), 0x2FA84A},
        {QStringLiteral("NUMBERS"), 0x2FA84A}, {QStringLiteral("PNG"), 0xA259FF},
        {QStringLiteral("JPG"), 0xA259FF},     {QStringLiteral("JPEG"), 0xA259FF},
        {QStringLiteral("GIF"), 0xA259FF},     {QStringLiteral("HEIC"), 0xA259FF},
        {QStringLiteral("WEBP"), 0xA259FF},    {QStringLiteral("MD"), 0x7C70C0},
        {QStringLiteral("TS"), 0x3EA6FF},      {QStringLiteral("TSX"), 0x3EA6FF},
        {QStringLiteral("SWIFT"), 0x3EA6FF},   {QStringLiteral("PY"), 0x3EA6FF},
        {QStringLiteral("JS"), 0xE0A458},      {QStringLiteral("JSX"), 0xE0A458},
        {QStringLiteral("JSON"), 0xE0A458},    {QStringLiteral("DOCX"), 0x3B82F6},
        {QStringLiteral("DOC"), 0x3B82F6},     {QStringLiteral("PAGES"), 0x3B82F6},
    };
    // The match is exact, so "pdf" in lower case gets the grey of an unknown kind.
    const auto found = kinds.constFind(upperExtension);
    return found == kinds.constEnd() ? off() : hex(*found);
}

QColor alpha(const QColor& color, double opacity)
{
    QColor result = color;
    result.setAlphaF(float(opacity));
    return result;
}

} // namespace IslandStyle

QPainterPath NotchShape::path(const QRectF& r) const
{
    // A radius of 20 in a box of 30 by 12 becomes 12, so the two arcs never overlap or rise above
    // the top edge.
    const qreal corner = std::min({radius, r.width() / 2, r.height()});
    QPainterPath outline;
    outline.moveTo(r.topLeft());
    outline.lineTo(r.topRight());
    outline.lineTo(r.right(), r.bottom() - corner);
    // Qt counts arc angles from three o'clock, and a negative sweep runs clockwise: this arc goes
    // from the right edge to the bottom, the next one from the bottom (270) to the left edge.
    outline.arcTo(QRectF(r.right() - 2 * corner, r.bottom() - 2 * corner, 2 * corner, 2 * corner), 0, -90);
    outline.lineTo(r.left() + corner, r.bottom());
    outline.arcTo(QRectF(r.left(), r.bottom() - 2 * corner, 2 * corner, 2 * corner), 270, -90);
    outline.closeSubpath();
    return outline;
}

QPainterPath EarShape::path(const QRectF& r) const
{
    const qreal w = r.width();
    const qreal h = r.height();
    QPainterPath outline;
    if (left) {
        outline.moveTo(0, 0);
        outline.lineTo(w, 0);
        outline.lineTo(w, h);
        // 0.5523 is the usual factor for a quarter ellipse drawn as one cubic curve, and 0.4477 is
        // 1 minus it. The mirrored ear therefore swaps the two in its horizontal control point.
        outline.cubicTo(w, 0.4477 * h, 0.5523 * w, 0, 0, 0);
    } else {
        outline.moveTo(w, 0);
        outline.lineTo(0, 0);
        outline.lineTo(0, h);
        outline.cubicTo(0, 0.4477 * h, 0.4477 * w, 0, w, 0);
    }
    outline.closeSubpath();
    return outline.translated(r.topLeft());
}
