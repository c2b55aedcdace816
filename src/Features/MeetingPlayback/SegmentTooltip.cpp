/*
 * Measures and paints the bubble without being a widget, so its caller supplies the painter and
 * the position. size(), quoteHeight() and paint() go through the same font helpers and the same
 * line breaking, which keeps the box in step with the text. A change to a font, gap or padding in
 * one of them has to be matched in the others.
 */
#include "Features/MeetingPlayback/SegmentTooltip.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSColors.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace {

// Limits the quote alone. The padding comes on top, and a long name can still make the bubble
// wider.
constexpr double kTooltipMaxQuote = 200;
constexpr double kTooltipPadX = 10;
constexpr double kTooltipPadY = 7;
constexpr double kTooltipGap = 3;
constexpr double kTooltipRadius = 9;

QFont tooltipNameFont()
{
    return KSFont::ksSystem(10.5, QFont::DemiBold);
}

QFont tooltipTimeFont()
{
    return KSFont::ksSystem(10.5, QFont::Normal, KSFont::Design::Monospaced);
}

QFont tooltipQuoteFont()
{
    return KSFont::ksSystem(12);
}

// The quote laid out in at most two lines of the box's width; the second is cut with an ellipsis.
QStringList tooltipQuoteLines(const QString& quoted, double width)
{
    const QFontMetricsF metrics(tooltipQuoteFont());
    QTextLayout layout(quoted, tooltipQuoteFont());
    layout.beginLayout();
    QStringList lines;
    int consumed = 0;
    // For a longer quote the loop creates a third line and then stops on the count. That line is
    // not added to consumed, so its text still counts as left over.
    for (QTextLine line = layout.createLine(); line.isValid() && lines.size() < 2;
         line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append(quoted.mid(line.textStart(), line.textLength()));
        consumed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (consumed < quoted.size() && !lines.isEmpty()) {
        // The rest of the quote is appended before cutting. The second line alone already fits the
        // width, so elidedText would return it without an ellipsis.
        lines.last() =
            metrics.elidedText(lines.last().trimmed() + quoted.mid(consumed), Qt::ElideRight, width);
    }
    return lines;
}

} // namespace

SegmentTooltip::SegmentTooltip(QString name, QString at, QString quote)
    : m_name(std::move(name)), m_at(std::move(at)),
      m_quoted(QStringLiteral("«") + quote + QStringLiteral("»"))
{}

// The natural width is rounded up with 2 px to spare, so that a quote that fits on one line is not
// wrapped by a fraction of a pixel. A quote of 87.4 px gives 90, one of 350 px gives 200.
double SegmentTooltip::quoteWidth() const
{
    return std::min(std::ceil(QFontMetricsF(tooltipQuoteFont()).horizontalAdvance(m_quoted)) + 2,
                    kTooltipMaxQuote);
}

double SegmentTooltip::quoteHeight() const
{
    return double(tooltipQuoteLines(m_quoted, quoteWidth()).size()) *
           QFontMetricsF(tooltipQuoteFont()).height();
}

// The wider of header and quote decides: a header of 100 and a quote of 200 make a box 220 wide.
// The 6 px between name and time must equal the gap used in paint().
QSizeF SegmentTooltip::size() const
{
    const double header = QFontMetricsF(tooltipNameFont()).horizontalAdvance(m_name) + 6 +
                          QFontMetricsF(tooltipTimeFont()).horizontalAdvance(m_at);
    const double width = std::max(header, quoteWidth()) + 2 * kTooltipPadX;
    const double height =
        QFontMetricsF(tooltipNameFont()).height() + kTooltipGap + quoteHeight() + 2 * kTooltipPadY;
    return {width, height};
}

// The shadow goes beyond size(): up to 10 px at the sides, 2 above and 18 below. The surface
// painted on needs that much room around the box, or the shadow is cut.
void SegmentTooltip::paint(QPainter& painter, const QPointF& bottomCentre) const
{
    const QSizeF box = size();
    const QRectF rect(bottomCentre.x() - box.width() / 2, bottomCentre.y() - box.height(), box.width(),
                      box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor shadow = DSColors::dsSheetShadow();
    // Stands in for a blur: four nested shapes, the largest first, each with an alpha of about
    // 0.037. Where they overlap the shadow gets darker, so it fades towards its outer edge.
    for (int step = 4; step >= 1; --step) {
        shadow.setAlphaF(float(0.22 / 6.0));
        QPainterPath blur;
        blur.addRoundedRect(rect.translated(0, 8).adjusted(-step * 2.5, -step * 2.5, step * 2.5, step * 2.5),
                            kTooltipRadius + step * 2.5, kTooltipRadius + step * 2.5);
        painter.fillPath(blur, shadow);
    }
    QPainterPath bubble;
    bubble.addRoundedRect(rect, kTooltipRadius, kTooltipRadius);
    painter.fillPath(bubble, DSColors::dsPrimary());

    const double left = rect.left() + kTooltipPadX;
    double y = rect.top() + kTooltipPadY;
    const QFontMetricsF nameMetrics(tooltipNameFont());
    painter.setPen(Qt::white);
    painter.setFont(tooltipNameFont());
    // drawText with a point places the baseline there, hence the added ascent. The time uses the
    // name's ascent as well, so both fonts stand on one baseline.
    painter.drawText(QPointF(left, y + nameMetrics.ascent()), m_name);
    painter.setFont(tooltipTimeFont());
    painter.setPen(Color::withOpacity(Qt::white, 0.6));
    painter.drawText(QPointF(left + nameMetrics.horizontalAdvance(m_name) + 6, y + nameMetrics.ascent()),
                     m_at);
    y += nameMetrics.height() + kTooltipGap;
    painter.setFont(tooltipQuoteFont());
    painter.setPen(Qt::white);
    const QFontMetricsF quoteMetrics(tooltipQuoteFont());
    for (const QString& line : tooltipQuoteLines(m_quoted, quoteWidth())) {
        painter.drawText(QPointF(left, y + quoteMetrics.ascent()), line);
        y += quoteMetrics.height();
    }
    painter.restore();
}
