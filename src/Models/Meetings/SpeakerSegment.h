#pragma once

#include <QString>

// One speaker turn on the playback time line, in whole seconds, with a short quote of it.
struct SpeakerSegment
{
    QString speaker;
    qint64 start = 0;
    qint64 end = 0;
    QString quote;

    friend bool operator==(const SpeakerSegment& a, const SpeakerSegment& b);
};

size_t qHash(const SpeakerSegment& segment, size_t seed = 0);
