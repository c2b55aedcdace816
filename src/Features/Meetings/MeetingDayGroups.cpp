/*
 * Turns a flat list of meetings into what the meeting list needs: the part that belongs to one
 * tab, that part split by day, and the single meeting to preview, with no state kept between
 * calls.
 */
#include "Features/Meetings/MeetingDayGroups.h"

#include "Models/Meetings/MeetingFormat.h"

#include <QMap>

#include <algorithm>

QList<MeetingDayGroups::Group> MeetingDayGroups::of(const QList<Meeting>& meetings,
                                                    const MeetingCalendar& calendar)
{
    QMap<QDate, QList<Meeting>> byDay;
    for (const Meeting& meeting : meetings) {
        byDay[calendar.dayOf(meeting.startedAt)].append(meeting);
    }
    QList<Group> groups;
    // QMap holds the days in ascending order, so the walk goes backwards and steps before it
    // reads, because the end position holds no entry. Meetings on the 3rd, 5th and 5th give a
    // group of two, then a group of one.
    for (auto day = byDay.constKeyValueEnd(); day != byDay.constKeyValueBegin();) {
        --day;
        QList<Meeting> dayMeetings = (*day).second;
        std::stable_sort(dayMeetings.begin(), dayMeetings.end(),
                         [](const Meeting& a, const Meeting& b) { return a.startedAt > b.startedAt; });
        groups.append({MeetingFormat::dayLabel(calendar.startOfDay((*day).first), calendar), dayMeetings});
    }
    return groups;
}

QList<Meeting> MeetingDayGroups::visible(const QList<Meeting>& meetings, bool shared)
{
    QList<Meeting> shown;
    std::copy_if(meetings.begin(), meetings.end(), std::back_inserter(shown),
                 [shared](const Meeting& meeting) { return meeting.isShared() == shared; });
    return shown;
}

std::optional<Meeting> MeetingDayGroups::previewMeeting(const QList<Meeting>& meetings,
                                                        const std::optional<QString>& hoveredID)
{
    if (hoveredID) {
        for (const Meeting& meeting : meetings) {
            if (meeting.id == *hoveredID) {
                return meeting;
            }
        }
    }
    // Reached when nothing is hovered or the hovered id is not in the list. A report is required
    // only here, not for a hovered meeting.
    std::optional<Meeting> latest;
    for (const Meeting& meeting : meetings) {
        if (meeting.report && (!latest || meeting.startedAt > latest->startedAt)) {
            latest = meeting;
        }
    }
    return latest;
}
