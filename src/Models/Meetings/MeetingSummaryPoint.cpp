#include "Models/Meetings/MeetingSummaryPoint.h"

#include "Models/Meetings/MeetingText.h"

#include <QHash>

bool operator==(const MeetingSummaryPoint& a, const MeetingSummaryPoint& b)
{
    return MeetingText::equal(a.text, b.text) && a.start == b.start;
}

size_t qHash(const MeetingSummaryPoint& point, size_t seed)
{
    return qHashMulti(seed, MeetingText::hash(point.text), point.start.value_or(-1), point.start.has_value());
}
