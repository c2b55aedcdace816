/*
 * Serves a meetings list that stays empty until setMeetings() is called; sampleMonth() builds a
 * list that can be passed to it.
 */
#include "PreviewSupport/Main/MeetingsPreviewStub.h"

#include "Core/Base/AssignAndEmit.h"

QCoro::Task<> MeetingsPreviewStub::loadIfNeeded()
{
    co_return;
}

void MeetingsPreviewStub::setMeetings(QList<Meeting> meetings)
{
    assignAndEmit(this, m_meetings, std::move(meetings), &MeetingsPreviewStub::meetingsChanged);
}

QList<Meeting> MeetingsPreviewStub::sampleMonth(const QDate& today)
{
    const QDate first(today.year(), today.month(), 1);
    // Pairs of days after the first of the month and length in seconds: {8, 3600} is an hour on
    // the 9th. The largest offset, 16, stays inside even the shortest month.
    const std::pair<int, qint64> sample[] = {{0, 1800}, {2, 2700},  {8, 3600},
                                             {9, 1500}, {10, 2400}, {16, 3000}};
    QList<Meeting> meetings;
    for (const auto& [offset, seconds] : sample) {
        Meeting meeting;
        // The id is made from the offset, so offsets must stay distinct.
        meeting.id = QStringLiteral("preview-%1").arg(offset);
        meeting.startedAt = QDateTime(first.addDays(offset), QTime(11, 0));
        meeting.durationSeconds = seconds;
        meetings.append(meeting);
    }
    return meetings;
}
