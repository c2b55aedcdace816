/*
 * Wraps and cuts the text in visibleLines(), which both heightForWidth() and paintEvent() call, so
 * the height asked for and the lines drawn agree at the same width. Nothing is cached; the layout
 * is redone at each call.
 */
#include "Features/Meetings/LineClampLabel.h"

#include "Shared/Styles/Controls/DSAccessibility.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

LineClampLabel::LineClampLabel(const QFont& font, const QColor& color, int maxLines, double extraLineSpacing,
                               QWidget* parent)
    : QWidget(parent), m_font(font), m_color(color), m_maxLines(maxLines),
      m_extraLineSpacing(extraLineSpacing)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QSizePolicy policy = sizePolicy();
    // Layouts ask for heightForWidth() only if the size policy carries this flag.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LineClampLabel::setText(const QString& text)
{
    m_text = text;
    DSAccessibility::rename(*this, text);
    updateGeometry();
    update();
}

void LineClampLabel::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QStringList LineClampLabel::visibleLines(int width) const
{
    QString text = m_text;
    // QTextLayout breaks a line at the line separator character, not at a newline.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        // The last permitted line takes all the remaining text, with breaks turned into spaces.
        // With two lines allowed, "a\nb\nc" gives "a" and "b c", elided only if too wide. A
        // maximum below 1 never matches, so nothing would be cut.
        if (lines.size() == m_maxLines - 1) {
            const QString rest = text.mid(line.textStart()).replace(QChar::LineSeparator, QLatin1Char(' '));
            lines << QFontMetricsF(m_font).elidedText(rest, Qt::ElideRight, std::max(1, width));
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
    }
    layout.endLayout();
    return lines;
}

int LineClampLabel::heightForWidth(int width) const
{
    const qsizetype count = std::max<qsizetype>(1, visibleLines(width).size());
    const double lineHeight = QFontMetricsF(m_font).height();
    // Spacing goes only between lines: three lines of 16 with 2 extra need 48 + 4 = 52. Empty text
    // still counts as one line.
    return int(std::ceil(count * lineHeight + (count - 1) * m_extraLineSpacing));
}

QSize LineClampLabel::sizeHint() const
{
    // Only the first paragraph sets the preferred width, capped at 400 so that long text wraps.
    const int width =
        int(std::ceil(QFontMetricsF(m_font).horizontalAdvance(m_text.section(QLatin1Char('\n'), 0, 0))));
    const int preferred = std::min(width, 400);
    return {preferred, heightForWidth(std::max(preferred, 1))};
}

QSize LineClampLabel::minimumSizeHint() const
{
    return {0, int(std::ceil(QFontMetricsF(m_font).height()))};
}

void LineClampLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(m_color);
    const QFontMetricsF metrics(m_font);
    // drawText takes the baseline, so the first line starts one ascent below the top.
    double y = metrics.ascent();
    for (const QString& line : visibleLines(width())) {
        painter.drawText(QPointF(0, y), line);
        y += metrics.height() + m_extraLineSpacing;
    }
}
