#include "Models/Meetings/MeetingReport.h"

#include "Models/Meetings/MeetingText.h"

bool operator==(const MeetingReport& a, const MeetingReport& b)
{
    return MeetingText::equal(a.overview, b.overview) && MeetingText::equal(a.decisions, b.decisions) &&
           a.tasks == b.tasks && MeetingText::equal(a.openQuestions, b.openQuestions) &&
           MeetingText::equal(a.keyPoints, b.keyPoints) && MeetingText::equal(a.keywords, b.keywords) &&
           a.summaryPoints == b.summaryPoints && a.protocolItems == b.protocolItems;
}
