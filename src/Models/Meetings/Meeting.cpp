/*
 * Looks up a meeting's participants and chapters, and compares whole meetings with their texts
 * going through MeetingText.
 */
#include "Models/Meetings/Meeting.h"

#include "Models/Meetings/MeetingText.h"

std::optional<MeetingPerson> Meeting::person(const QString& key) const
{
    // When two participants have the same initials, the first in the list is returned.
    for (const MeetingPerson& participant : participants) {
        if (MeetingText::equal(participant.initials, key)) {
            return participant;
        }
    }
    return std::nullopt;
}

std::optional<MeetingChapter> Meeting::chapter(double at) const
{
    // Searching from the back finds the latest started chapter, provided the list is sorted by
    // start: with starts 0, 60 and 120, a time of 75 skips 120 and returns 60.
    for (auto it = chapters.crbegin(); it != chapters.crend(); ++it) {
        if (double(it->start) <= at) {
            return *it;
        }
    }
    if (chapters.isEmpty()) {
        return std::nullopt;
    }
    // A time before every start still gets the first chapter; only an empty list gives none.
    return chapters.first();
}

bool operator==(const Meeting& a, const Meeting& b)
{
    return MeetingText::equal(a.id, b.id) && MeetingText::equal(a.title, b.title) &&
           a.startedAt == b.startedAt && a.durationSeconds == b.durationSeconds &&
           a.participants == b.participants && MeetingText::equal(a.sharedBy, b.sharedBy) &&
           a.report == b.report && a.isGeneratingReport == b.isGeneratingReport &&
           a.transcript == b.transcript && a.segments == b.segments && a.chapters == b.chapters &&
           MeetingText::equal(a.myNotes, b.myNotes) && a.isProcessing == b.isProcessing &&
           a.isTranscribing == b.isTranscribing && a.reportStale == b.reportStale &&
           MeetingText::equal(a.shareURL, b.shareURL);
}
