#pragma once

#include "Features/Indicator/Model/OverlayError.h"

#include <QString>

// Turns the error text of a failed dictation into the error card the overlay shows. The recording
// service reports errors as sentences, so the two kinds that get a card of their own (no microphone,
// no connection) are recognised by their words; any other text becomes the card's headline.
class SpeechErrorMapper
{
public:
    SpeechErrorMapper() = delete;

    static OverlayError map(const QString& message);
};
