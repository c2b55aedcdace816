#pragma once

#include <QList>
#include <QString>

// One line of a scripted live transcript (the demonstration shown while a mock store records).
struct LiveTranscriptLine
{
    qint64 id = 0;
    qint64 at = 0;
    QString speaker;
    quint32 colorHex = 0;
    QString text;

    // The sample transcript a demonstration store shows while it records: seven lines of three
    // speakers, line i spoken at 4·i + 3 seconds. Built once and shared.
    static QList<LiveTranscriptLine> mockScript();

    friend bool operator==(const LiveTranscriptLine& a, const LiveTranscriptLine& b);
};

size_t qHash(const LiveTranscriptLine& line, size_t seed = 0);
