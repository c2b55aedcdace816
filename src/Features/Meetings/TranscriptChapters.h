#pragma once

#include "Models/Meetings/Meeting.h"

#include <QHash>

// Which chapter heads which transcript line, in one forward pass: the first chapter always heads the
// first line; a later chapter heads the first line at or after its start; when several chapters
// have started by one line only the last of them heads it, and those passed over head nothing.
class TranscriptChapters
{
public:
    // Line id → the chapter shown above that line.
    static QHash<qint64, MeetingChapter> headers(const Meeting& meeting);
};
