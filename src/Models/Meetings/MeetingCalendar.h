#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

// The calendar that meeting dates are read in: the moment taken as "now", the time zone whose
// calendar days count, and the locale that arranges the date and time texts. Screens use the
// system's; tests pin all three.
struct MeetingCalendar
{
    QDateTime now;
    QTimeZone zone;
    QLocale locale;

    // The current moment, the system's time zone and the application's locale.
    static MeetingCalendar system();

    // The calendar day the moment falls on in this calendar's time zone.
    QDate dayOf(const QDateTime& moment) const;
    QDate today() const { return dayOf(now); }
    // The first moment of that day in this calendar's time zone.
    QDateTime startOfDay(const QDate& day) const;
};
