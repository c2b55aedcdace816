#pragma once

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>
#include <QTextLayout>

class QPainter;

// Lays out plain text (never rich text: texts from users and servers stay literal) in one
// font, wrapped at a width or on one line, with extra space between lines. Drawing may restyle
// ranges of the text, never its content.
class DSTextLayout
{
public:
    static constexpr double kNoWrap = -1;

    // `formats` restyle ranges of the text (font, colours) before it is laid out, so a range in
    // its own type is measured as it is drawn.
    static QSizeF measure(const QString& text, const QFont& font, double extraLineSpacing = 0,
                          double wrapWidth = kNoWrap, const QList<QTextLayout::FormatRange>& formats = {});
    static void draw(QPainter& painter, const QPointF& topLeft, const QString& text, const QFont& font,
                     const QColor& color, double extraLineSpacing = 0, double wrapWidth = kNoWrap,
                     const QList<QTextLayout::FormatRange>& formats = {});
};
