#include "Models/Meetings/LiveTranscriptLine.h"

#include "Models/Meetings/MeetingText.h"

#include <QHash>

bool operator==(const LiveTranscriptLine& a, const LiveTranscriptLine& b)
{
    return a.id == b.id && a.at == b.at && MeetingText::equal(a.speaker, b.speaker) &&
           a.colorHex == b.colorHex && MeetingText::equal(a.text, b.text);
}

size_t qHash(const LiveTranscriptLine& line, size_t seed)
{
    return qHashMulti(seed, line.id, line.at, MeetingText::hash(line.speaker), line.colorHex,
                      MeetingText::hash(line.text));
}
