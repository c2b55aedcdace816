#pragma once

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>

class QPainter;

// Lays out plain text (never rich text: texts from users and servers stay literal) in one
// font, wrapped at a width or on one line, with extra space between lines.
class DSTextLayout
{
public:
    static constexpr double kNoWrap = -1;

    static QSizeF measure(const QString& text, const QFont& font, double extraLineSpacing = 0,
                          double wrapWidth = kNoWrap);
    static void draw(QPainter& painter, const QPointF& topLeft, const QString& text, const QFont& font,
                     const QColor& color, double extraLineSpacing = 0, double wrapWidth = kNoWrap);
};
