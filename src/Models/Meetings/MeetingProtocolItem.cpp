#include "Models/Meetings/MeetingProtocolItem.h"

#include "Models/Meetings/MeetingText.h"

#include <QHash>

bool operator==(const MeetingProtocolItem& a, const MeetingProtocolItem& b)
{
    return MeetingText::equal(a.title, b.title) && a.start == b.start &&
           MeetingText::equal(a.context, b.context) && MeetingText::equal(a.actions, b.actions) &&
           MeetingText::equal(a.responsible, b.responsible) && MeetingText::equal(a.deadline, b.deadline);
}

size_t qHash(const MeetingProtocolItem& item, size_t seed)
{
    return qHashMulti(seed, MeetingText::hash(item.title), item.start.value_or(-1), item.start.has_value(),
                      MeetingText::hash(item.context), MeetingText::hash(item.actions),
                      MeetingText::hash(item.responsible), MeetingText::hash(item.deadline));
}
