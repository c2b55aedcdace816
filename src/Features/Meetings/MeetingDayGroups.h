#pragma once

#include "Models/Meetings/Meeting.h"
#include "Models/Meetings/MeetingCalendar.h"

#include <QList>
#include <QString>

#include <optional>

// The meetings of one list tab grouped by the calendar day they started on, latest day first and
// the latest meeting first within a day; each group is labelled with its day.
struct MeetingDayGroups
{
    struct Group
    {
        QString label;
        QList<Meeting> meetings;
    };

    static QList<Group> of(const QList<Meeting>& meetings, const MeetingCalendar& calendar);
    // The meetings of one tab, in the store's order: the shared ones or the user's own.
    static QList<Meeting> visible(const QList<Meeting>& meetings, bool shared);
    // The meeting the report card previews: the hovered one when the store holds it, else the
    // latest-started meeting with a report over both tabs (the first in the store's order on a tie).
    static std::optional<Meeting> previewMeeting(const QList<Meeting>& meetings,
                                                 const std::optional<QString>& hoveredID);
};
