#pragma once

#include <QString>

// Adds a finished dictation to the local history.
class DictationHistoryWriting
{
public:
    virtual ~DictationHistoryWriting() = default;

    virtual void add(int durationSeconds, const QString& text) = 0;
};
