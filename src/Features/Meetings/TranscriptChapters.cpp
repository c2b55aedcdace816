/*
 * Walks the transcript once with a single index into the chapters, which relies on both being in
 * time order.
 */
#include "Features/Meetings/TranscriptChapters.h"

QHash<qint64, MeetingChapter> TranscriptChapters::headers(const Meeting& meeting)
{
    QHash<qint64, MeetingChapter> map;
    const QList<MeetingChapter>& chapters = meeting.chapters;
    qsizetype next = 0;
    for (const TranscriptLine& line : meeting.transcript) {
        if (next == chapters.size()) {
            break;
        }
        if (line.at < chapters[next].start && next != 0) {
            continue;
        }
        map.insert(line.id, chapters[next]);
        ++next;
        // Inserting again replaces the entry: with chapters at 0, 10 and 12 and lines at 0 and 15,
        // the second line gets 10, then 12.
        while (next < chapters.size() && line.at >= chapters[next].start) {
            map.insert(line.id, chapters[next]);
            ++next;
        }
    }
    return map;
}
