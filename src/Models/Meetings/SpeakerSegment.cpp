#include "Models/Meetings/SpeakerSegment.h"

#include "Models/Meetings/MeetingText.h"

#include <QHash>

bool operator==(const SpeakerSegment& a, const SpeakerSegment& b)
{
    return MeetingText::equal(a.speaker, b.speaker) && a.start == b.start && a.end == b.end &&
           MeetingText::equal(a.quote, b.quote);
}

size_t qHash(const SpeakerSegment& segment, size_t seed)
{
    return qHashMulti(seed, MeetingText::hash(segment.speaker), segment.start, segment.end,
                      MeetingText::hash(segment.quote));
}
