#include "Models/Meetings/MeetingTask.h"

#include "Models/Meetings/MeetingText.h"

#include <QHash>

bool operator==(const MeetingTask& a, const MeetingTask& b)
{
    return MeetingText::equal(a.id, b.id) && MeetingText::equal(a.text, b.text) &&
           MeetingText::equal(a.assignee, b.assignee) && a.isDone == b.isDone &&
           MeetingText::equal(a.due, b.due);
}

size_t qHash(const MeetingTask& task, size_t seed)
{
    return qHashMulti(seed, MeetingText::hash(task.id), MeetingText::hash(task.text),
                      MeetingText::hash(task.assignee), task.isDone, MeetingText::hash(task.due));
}
