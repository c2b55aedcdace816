#include "Models/Meetings/MeetingPerson.h"

#include "Models/Meetings/MeetingText.h"

#include <QHash>

bool operator==(const MeetingPerson& a, const MeetingPerson& b)
{
    return MeetingText::equal(a.initials, b.initials) && MeetingText::equal(a.name, b.name) &&
           a.colorHex == b.colorHex;
}

size_t qHash(const MeetingPerson& person, size_t seed)
{
    return qHashMulti(seed, MeetingText::hash(person.initials), MeetingText::hash(person.name),
                      person.colorHex);
}
