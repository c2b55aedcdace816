/*
 * Draws a meeting's clock from a tick time the caller passes in, and runs no timer itself.
 * tickTime rounds the present down to a tick; text and dotOpacity derive the label and the blink
 * from that value, so both change only on ticks. paint layers shadow, capsule, dot and digits from
 * back to front.
 */
#include "Features/Indicator/MeetingTimer.h"

#include "Models/Indicator/IndicatorStyle.h"
#include "Shared/Styles/DSPulseClock.h"
#include "Shared/Styles/DSShadowCache.h"

#include <QFontDatabase>
#include <QPainter>

#include <algorithm>
#include <cmath>

MeetingTimer::MeetingTimer(std::optional<QDateTime> startedAt) : m_startedAt(std::move(startedAt)) {}

QSizeF MeetingTimer::size()
{
    return {double(IndicatorStyle::timerWidth), double(IndicatorStyle::height)};
}

double MeetingTimer::tickTime(double origin, double now)
{
    // A present before the origin counts as the origin. Otherwise whole ticks are added: origin
    // 10.0 and now 11.3 make 2 ticks, which gives 11.0.
    if (now <= origin) {
        return origin;
    }
    return origin + std::floor((now - origin) / kTick) * kTick;
}

QString MeetingTimer::text(double tickTime) const
{
    // Without a start the tick time is its own start and the difference is 0. A difference of 3725
    // seconds reads 62:05.
    const double start = m_startedAt ? DSPulseClock::referenceSeconds(*m_startedAt) : tickTime;
    const qint64 seconds = std::max<qint64>(0, qint64(std::trunc(tickTime - start)));
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

double MeetingTimer::dotOpacity(double tickTime)
{
    // At 1.0 s one half-period has passed, an odd count, so the dot is dimmed; at 1.5 s two have
    // passed and it is opaque.
    const qint64 halfPeriods = qint64(std::trunc(tickTime / 0.6));
    return halfPeriods % 2 == 0 ? 1.0 : 0.25;
}

void MeetingTimer::paint(QPainter& painter, const QRectF& frame, double tickTime) const
{
    painter.save();
    DSShadowCache::paint(painter, frame, frame.height() / 2,
                         DSShadow{QColor(0, 0, 0, qRound(0.28 * 255)), 5, 3});
    painter.setPen(Qt::NoPen);
    painter.setBrush(IndicatorStyle::ink);
    painter.drawRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    // A repaint beside the clock (the wave's frames next to it) reaches only its shadow.
    if (painter.hasClipping() && !painter.clipBoundingRect().intersects(frame)) {
        painter.restore();
        return;
    }

    const QString label = text(tickTime);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    // Every digit gets the cell of the widest one, so the text does not wobble as it counts.
    const QFontMetricsF metrics(font);
    double digitCell = 0;
    for (char digit = '0'; digit <= '9'; ++digit) {
        digitCell = std::max(digitCell, metrics.horizontalAdvance(QLatin1Char(digit)));
    }
    const auto cellOf = [&](QChar c) { return c.isDigit() ? digitCell : metrics.horizontalAdvance(c); };
    double textWidth = 0;
    for (const QChar c : label) {
        textWidth += cellOf(c);
    }
    // Dot, gap and text are centred as one group: 6 for the dot, 6 for the gap, then the text.
    double x = frame.center().x() - (6 + 6 + textWidth) / 2;
    QColor dot = IndicatorStyle::red;
    dot.setAlphaF(float(dotOpacity(tickTime)));
    painter.setBrush(dot);
    painter.drawEllipse(QRectF(x, frame.center().y() - 3, 6, 6));
    x += 12;
    painter.setPen(Qt::white);
    for (const QChar c : label) {
        painter.drawText(QRectF(x, frame.top(), cellOf(c), frame.height()), Qt::AlignCenter, QString(c));
        x += cellOf(c);
    }
    painter.restore();
}
