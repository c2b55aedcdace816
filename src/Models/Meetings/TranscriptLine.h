#pragma once

#include <QString>

// One line of a finished meeting's transcript: spoken at second `at` by the participant whose key
// is `speaker` (empty when unknown).
struct TranscriptLine
{
    qint64 id = 0;
    qint64 at = 0;
    QString speaker;
    QString text;

    friend bool operator==(const TranscriptLine& a, const TranscriptLine& b);
};

size_t qHash(const TranscriptLine& line, size_t seed = 0);
