#include "Models/Meetings/TranscriptLine.h"

#include "Models/Meetings/MeetingText.h"

#include <QHash>

bool operator==(const TranscriptLine& a, const TranscriptLine& b)
{
    return a.id == b.id && a.at == b.at && MeetingText::equal(a.speaker, b.speaker) &&
           MeetingText::equal(a.text, b.text);
}

size_t qHash(const TranscriptLine& line, size_t seed)
{
    return qHashMulti(seed, line.id, line.at, MeetingText::hash(line.speaker), MeetingText::hash(line.text));
}
