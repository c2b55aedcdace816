/*
 * Breaks a text into at most two lines for a given width and paints them itself. linesFor() does
 * the breaking for both heightForWidth() and paintEvent(), so the height asked for matches the
 * lines drawn.
 */
#include "Features/Home/RecognitionText.h"

#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSTextSpec.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

RecognitionText::RecognitionText(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    const DSTextSpec bodyStyle = DSTextSpec::of(DSTextStyle::bodyLarge);
    m_font = bodyStyle.font();
    m_extraSpacing = bodyStyle.extraLineSpacing();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

double RecognitionText::lineHeight() const
{
    return QFontMetricsF(m_font).height() + m_extraSpacing;
}

QStringList RecognitionText::linesFor(int width) const
{
    QStringList lines;
    if (width <= 0) {
        return lines;
    }
    QString flat = m_text;
    // QTextLayout breaks a line at this separator but not at a plain newline. It is one character
    // for one, so positions stay the same.
    flat.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flat, m_font);
    layout.beginLayout();
    while (lines.size() < kMaxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        // The last allowed line is elided if text remains after it: in a text of 100, a second
        // line that starts at 40 and holds 38 ends at 78, so everything from 40 on goes to the
        // eliding.
        if (lines.size() == kMaxLines - 1 && line.textStart() + line.textLength() < flat.size()) {
            // Later line breaks become spaces, since the elided rest is drawn as one line.
            const QString rest = flat.mid(line.textStart()).replace(QChar::LineSeparator, QLatin1Char(' '));
            lines.append(QFontMetricsF(m_font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(flat.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

QStringList RecognitionText::visibleLines() const
{
    return linesFor(width());
}

int RecognitionText::heightForWidth(int width) const
{
    // A width of zero or less yields no lines, but the height still allows for one.
    const int lines = std::max<int>(1, int(linesFor(width).size()));
    return int(std::ceil(lines * lineHeight()));
}

QSize RecognitionText::sizeHint() const
{
    return QSize(400, heightForWidth(400));
}

QSize RecognitionText::minimumSizeHint() const
{
    return QSize(40, int(std::ceil(lineHeight())));
}

void RecognitionText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(m_font);
    painter.setPen(DSColors::dsText());
    const QFontMetricsF metrics(m_font);
    // Text is drawn from its baseline. Half the extra spacing goes above the first line: with an
    // extra of 4 and an ascent of 15 it sits at 17.
    double y = m_extraSpacing / 2 + metrics.ascent();
    for (const QString& line : visibleLines()) {
        painter.drawText(QPointF(0, y), line);
        y += lineHeight();
    }
}
