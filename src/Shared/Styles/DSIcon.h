#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRectF>
#include <QStringList>

class QPainter;

// Symbols by name ("xmark", "chevron.down", "gearshape", ...), drawn for this application as
// simple stroked SVGs and tinted to any colour. A symbol's size is the font size it stands in.
class DSIcon
{
public:
    static bool has(const QString& name);
    static QStringList names();
    // Empty pixmap for an unknown name.
    // The stroke follows the font weight the symbol stands in (semibold draws heavier).
    static QPixmap pixmap(const QString& name, double size, const QColor& color, qreal dpr = 1.0,
                          int weight = QFont::Normal);
    // Draws the symbol centred in `rect` at `size` points.
    static void paint(QPainter& painter, const QRectF& rect, const QString& name, double size,
                      const QColor& color, int weight = QFont::Normal);
};
