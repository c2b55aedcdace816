#include "DSTextLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

template <typename LineVisitor>
QSizeF layoutLines(QTextLayout& layout, double extraLineSpacing, double wrapWidth, LineVisitor visit)
{
    QTextOption option;
    option.setWrapMode(wrapWidth < 0 ? QTextOption::NoWrap : QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    double width = 0;
    bool first = true;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        // An unwrapped line still needs a width to lay out into; a very wide one never breaks.
        line.setLineWidth(wrapWidth >= 0 ? wrapWidth : 1.0e6);
        if (!first) {
            y += extraLineSpacing;
        }
        first = false;
        line.setPosition(QPointF(0, y));
        y += line.height();
        width = std::max(width, line.naturalTextWidth());
        visit(line);
    }
    layout.endLayout();
    return QSizeF(std::ceil(width), std::ceil(y));
}

} // namespace

QSizeF DSTextLayout::measure(const QString& text, const QFont& font, double extraLineSpacing,
                             double wrapWidth, const QList<QTextLayout::FormatRange>& formats)
{
    if (text.isEmpty()) {
        return QSizeF(0, std::ceil(QFontMetricsF(font).height()));
    }
    QTextLayout layout(text, font);
    layout.setFormats(formats);
    return layOut(layout, extraLineSpacing, wrapWidth);
}

QSizeF DSTextLayout::layOut(QTextLayout& layout, double extraLineSpacing, double wrapWidth)
{
    return layoutLines(layout, extraLineSpacing, wrapWidth, [](const QTextLine&) {});
}

void DSTextLayout::draw(QPainter& painter, const QPointF& topLeft, const QString& text, const QFont& font,
                        const QColor& color, double extraLineSpacing, double wrapWidth,
                        const QList<QTextLayout::FormatRange>& formats)
{
    if (text.isEmpty()) {
        return;
    }
    QTextLayout layout(text, font);
    layout.setFormats(formats);
    layOut(layout, extraLineSpacing, wrapWidth);
    painter.save();
    painter.setPen(color);
    layout.draw(&painter, topLeft);
    painter.restore();
}

QList<QTextLayout::FormatRange> DSTextLayout::evenFigures(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit) {
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
    }
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    // What each character lacks of the widest digit's advance (nothing for other characters).
    QList<qreal> missing(text.size(), 0);
    for (int i = 0; i < text.size(); ++i) {
        if (isDigit(text.at(i))) {
            missing[i] = widest - metrics.horizontalAdvance(text.at(i));
        }
    }
    // Letter spacing only follows a character, so a digit's room is split around it: half after
    // it, half after the character before it. The first character's leading half goes to the end,
    // which keeps the whole width the same whatever the digits.
    const qreal tracking = font.letterSpacingType() == QFont::AbsoluteSpacing ? font.letterSpacing() : 0;
    QList<QTextLayout::FormatRange> ranges;
    for (int i = 0; i < text.size(); ++i) {
        qreal extra = missing.at(i) / 2;
        if (i + 1 < text.size()) {
            extra += missing.at(i + 1) / 2;
        } else if (!text.isEmpty()) {
            extra += missing.at(0) / 2;
        }
        if (extra <= 0) {
            continue;
        }
        QTextLayout::FormatRange range;
        range.start = i;
        range.length = 1;
        range.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        range.format.setFontLetterSpacing(tracking + extra);
        ranges.append(range);
    }
    return ranges;
}
