#pragma once

#include "Models/Indicator/OverlayError.h"
#include "Models/SpeechError.h"

#include <QString>

// Turns the error of a failed dictation into the error card the overlay shows. Two kinds get a card
// of their own (no microphone access, no connection); any other error's sentence becomes the card's
// headline. A server's message comes as words only: those two kinds are recognised in it by their
// words, as in any other error text.
class SpeechErrorMapper
{
public:
    SpeechErrorMapper() = delete;

    static OverlayError map(const SpeechError& error);
    static OverlayError map(const QString& message);
};
