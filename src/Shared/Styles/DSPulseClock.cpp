/*
 * Maps the time since the start of 2001 in UTC to a smooth weight that repeats each period.
 */
#include "DSPulseClock.h"

#include <QTimeZone>

#include <cmath>
#include <numbers>

double DSPulseClock::referenceSeconds(const QDateTime& now)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return static_cast<double>(reference.msecsTo(now)) / 1000.0;
}

double DSPulseClock::nowSeconds()
{
    static const qint64 reference =
        QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch() - reference) / 1000.0;
}

double DSPulseClock::weight(const QDateTime& now, double period, double phase)
{
    if (period <= 0) {
        return 0;
    }
    // The phase is a fraction of a cycle. With period 1.2 and phase 0, 0.3 s gives x = 0.25 and
    // weight 0.5; 0.6 s gives weight 1.
    const double x = std::fmod(referenceSeconds(now) / period + phase, 1.0);
    return (1.0 - std::cos(2.0 * std::numbers::pi * x)) / 2.0;
}
