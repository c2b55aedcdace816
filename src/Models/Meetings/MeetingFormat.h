#pragma once

#include <QString>

// How meeting figures read on screen.
class MeetingFormat
{
public:
    // "mm:ss" under an hour, "h:mm:ss" from one hour on; a negative count reads as zero.
    static QString clock(qint64 seconds);
};
