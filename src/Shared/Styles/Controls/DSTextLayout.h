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
    // Lays a layout that holds its text, font and formats out again in lines, as measure() does;
    // its size. A layout kept to be laid out at several widths and drawn.
    static QSizeF layOut(QTextLayout& layout, double extraLineSpacing = 0, double wrapWidth = kNoWrap);
    // Ranges that give every digit of `text` the advance of the font's widest digit, by spacing
    // the narrower ones out: figures that count up keep their width in a face whose digits are
    // proportional (Qt 6.4 cannot switch such a face to its tabular digits).
    static QList<QTextLayout::FormatRange> evenFigures(const QString& text, const QFont& font);
    static void draw(QPainter& painter, const QPointF& topLeft, const QString& text, const QFont& font,
                     const QColor& color, double extraLineSpacing = 0, double wrapWidth = kNoWrap,
                     const QList<QTextLayout::FormatRange>& formats = {});
};
