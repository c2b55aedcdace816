#pragma once

#include <QString>

// Puts a finished dictation into the focused application. Returns at once; the keystroke follows
// later on the main thread. An empty text does nothing. The dictation's paste use case stands behind
// it, with the push-to-talk key's pause and resume bound in.
class TranscriptPasting
{
public:
    virtual ~TranscriptPasting() = default;

    virtual void pasteTranscript(const QString& text) = 0;
};
