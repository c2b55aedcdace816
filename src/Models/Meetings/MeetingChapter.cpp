#include "Models/Meetings/MeetingChapter.h"

#include "Models/Meetings/MeetingText.h"

bool operator==(const MeetingChapter& a, const MeetingChapter& b)
{
    return a.start == b.start && MeetingText::equal(a.title, b.title);
}
