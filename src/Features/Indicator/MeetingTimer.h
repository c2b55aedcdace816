#pragma once

#include <QDateTime>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

// The running clock of a meeting: a blinking red dot and minutes:seconds since the start, on its own
// small ink capsule. It advances in ticks of half a second from the moment it appeared; times are
// seconds since 1 January 2001.
class MeetingTimer
{
public:
    static constexpr double kTick = 0.5;

    explicit MeetingTimer(std::optional<QDateTime> startedAt);

    static QSizeF size();
    // The time of the last tick of a timeline that started at `origin`.
    static double tickTime(double origin, double now);

    // Minutes are never folded into hours (60:00, 100:00); a start in the future or none reads 00:00.
    QString text(double tickTime) const;
    // Opaque and dimmed by turns on the wall clock, 0.6 s each.
    static double dotOpacity(double tickTime);

    void paint(QPainter& painter, const QRectF& frame, double tickTime) const;

private:
    std::optional<QDateTime> m_startedAt;
};
