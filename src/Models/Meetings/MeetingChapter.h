#pragma once

#include <QString>

// One chapter of a meeting: its start second and title.
struct MeetingChapter
{
    qint64 start = 0;
    QString title;

    friend bool operator==(const MeetingChapter& a, const MeetingChapter& b);
};
