#include "Models/Meetings/MeetingCalendar.h"

MeetingCalendar MeetingCalendar::system()
{
    return {QDateTime::currentDateTime(), QTimeZone::systemTimeZone(), QLocale()};
}

QDate MeetingCalendar::dayOf(const QDateTime& moment) const
{
    return moment.toTimeZone(zone).date();
}

QDateTime MeetingCalendar::startOfDay(const QDate& day) const
{
    return day.startOfDay(zone);
}
