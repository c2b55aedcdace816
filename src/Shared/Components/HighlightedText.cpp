/*
 * Lays out the text and its suffix as one string, so both wrap as a single paragraph, and paints
 * the boxes behind the phrase before the glyphs. Sizing, painting and highlightBoxes each build a
 * fresh QTextLayout through layout(), so for the same width they agree on where lines break. No
 * layout is cached: setters store a value and repaint, and those that can change the size also
 * call updateGeometry.
 */
#include "HighlightedText.h"

#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSAccessibility.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

HighlightedText::HighlightedText(const QString& text, const std::optional<QString>& highlight,
                                 QWidget* parent)
    : QWidget(parent), m_text(text), m_highlight(highlight), m_boxColor(QColor(0x2C, 0x2B, 0x31)),
      m_matchFont(KSFont::ksCalloutStrong()), m_textColor(palette().color(QPalette::WindowText))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    DSAccessibility::rename(*this, fullText());
}

void HighlightedText::setText(const QString& text)
{
    m_text = text;
    // The accessible name is built from text and suffix together, so a change to either must renew
    // it.
    DSAccessibility::rename(*this, fullText());
    updateGeometry();
    update();
}

void HighlightedText::setHighlight(const std::optional<QString>& highlight)
{
    m_highlight = highlight;
    // The phrase is set in the match font, so moving it can change the width and the wrapping. The
    // accessible name does not depend on it.
    updateGeometry();
    update();
}

void HighlightedText::setBoxColor(const QColor& color)
{
    m_boxColor = color;
    update();
}

void HighlightedText::setMatchFont(const QFont& font)
{
    m_matchFont = font;
    updateGeometry();
    update();
}

void HighlightedText::setMatchColor(const std::optional<QColor>& color)
{
    m_matchColor = color;
    update();
}

void HighlightedText::setSuffix(const std::optional<QString>& suffix)
{
    m_suffix = suffix;
    DSAccessibility::rename(*this, fullText());
    updateGeometry();
    update();
}

void HighlightedText::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void HighlightedText::setSuffixColor(const std::optional<QColor>& color)
{
    m_suffixColor = color;
    update();
}

void HighlightedText::setLineSpacing(double spacing)
{
    m_lineSpacing = spacing;
    updateGeometry();
    update();
}

QString HighlightedText::fullText() const
{
    return m_text + m_suffix.value_or(QString());
}

// Searches the text without its suffix, so a phrase that reaches into the suffix is not found. In
// "Hello world" the phrase "WORLD" gives (6, 5). The position also holds in the joined string,
// because the suffix comes last.
std::optional<std::pair<int, int>> HighlightedText::match() const
{
    // An empty phrase would be found at position 0 with length 0, so it counts as no match.
    if (!m_highlight || m_highlight->isEmpty()) {
        return std::nullopt;
    }
    const qsizetype at = m_text.indexOf(*m_highlight, 0, Qt::CaseInsensitive);
    if (at < 0) {
        return std::nullopt;
    }
    return std::make_pair(static_cast<int>(at), static_cast<int>(m_highlight->size()));
}

void HighlightedText::layout(QTextLayout& textLayout, double width) const
{
    textLayout.setText(fullText());
    textLayout.setFont(font());
    QList<QTextLayout::FormatRange> formats;
    if (const auto found = match()) {
        QTextLayout::FormatRange range;
        range.start = found->first;
        range.length = found->second;
        range.format.setFont(m_matchFont);
        if (m_matchColor) {
            range.format.setForeground(*m_matchColor);
        }
        formats.append(range);
    }
    // Without a colour of its own the suffix gets no range and takes the painter's pen. This range
    // starts where the text ends, so it cannot overlap the phrase's.
    if (m_suffix && m_suffixColor) {
        QTextLayout::FormatRange range;
        range.start = int(m_text.size());
        range.length = int(m_suffix->size());
        range.format.setForeground(*m_suffixColor);
        formats.append(range);
    }
    textLayout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    textLayout.setTextOption(option);
    textLayout.beginLayout();
    // Starting 2 down leaves room for the box of a phrase on the first line, which reaches 2 above
    // the line.
    double y = kVerticalPadding;
    while (true) {
        QTextLine line = textLayout.createLine();
        if (!line.isValid()) {
            break;
        }
        // A widget narrower than 10 would give a negative line width: 8 - 10 = -2 becomes 1.
        line.setLineWidth(std::max(1.0, width - 2 * kHorizontalPadding));
        line.setPosition(QPointF(kHorizontalPadding, y));
        y += line.height() + m_lineSpacing;
    }
    textLayout.endLayout();
}

QList<QRectF> HighlightedText::highlightBoxes(double width) const
{
    const auto found = match();
    if (!found) {
        return {};
    }
    QTextLayout textLayout;
    layout(textLayout, width);
    return boxesIn(textLayout, *found);
}

// Cuts the phrase's range against the range of each line. A phrase at 8 with length 6 covers 8 to
// 14; lines holding 0 to 10 and 10 to 16 then give the runs 8 to 10 and 10 to 14, one box each.
QList<QRectF> HighlightedText::boxesIn(const QTextLayout& textLayout, std::pair<int, int> found)
{
    QList<QRectF> boxes;
    const int start = found.first;
    const int end = found.first + found.second;
    for (int i = 0; i < textLayout.lineCount(); ++i) {
        const QTextLine line = textLayout.lineAt(i);
        const int lineStart = line.textStart();
        const int lineEnd = lineStart + line.textLength();
        const int from = std::max(start, lineStart);
        const int to = std::min(end, lineEnd);
        if (from >= to) {
            continue;
        }
        const double x1 = line.cursorToX(from);
        const double x2 = line.cursorToX(to);
        const QRectF run(line.x() + x1, line.y(), x2 - x1, line.height());
        boxes.append(
            run.adjusted(-kHorizontalPadding, -kVerticalPadding, kHorizontalPadding, kVerticalPadding));
    }
    return boxes;
}

int HighlightedText::heightOf(const QTextLayout& textLayout)
{
    return static_cast<int>(std::ceil(textLayout.boundingRect().bottom() + kVerticalPadding));
}

QSize HighlightedText::sizeHint() const
{
    QTextLayout textLayout;
    layout(textLayout, kUnboundedWidth);
    double width = 0;
    for (int i = 0; i < textLayout.lineCount(); ++i) {
        // The natural width is what the text takes up, unlike the line width, which here is close
        // to kUnboundedWidth.
        width = std::max(width, textLayout.lineAt(i).naturalTextWidth());
    }
    return QSize(static_cast<int>(std::ceil(width + 2 * kHorizontalPadding)), heightOf(textLayout));
}

int HighlightedText::heightForWidth(int width) const
{
    QTextLayout textLayout;
    layout(textLayout, width);
    return heightOf(textLayout);
}

void HighlightedText::paintEvent(QPaintEvent*)
{
    QTextLayout textLayout;
    layout(textLayout, width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_boxColor);
    // The boxes go first, since they would cover the glyphs if drawn later. They come from the
    // same layout as the text.
    if (const auto found = match()) {
        for (const QRectF& box : boxesIn(textLayout, *found)) {
            painter.drawRoundedRect(box, kCornerRadius, kCornerRadius);
        }
    }
    // The pen was off for the boxes. It now colours every run that has no foreground of its own.
    painter.setPen(m_textColor);
    textLayout.draw(&painter, QPointF(0, 0));
}
