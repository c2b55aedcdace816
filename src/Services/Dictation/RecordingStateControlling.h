#pragma once

#include "Services/Dictation/DictationCommand.h"

#include <QString>

// What the dictation road needs of the overlay's state controller. Main thread.
class RecordingStateControlling
{
public:
    virtual ~RecordingStateControlling() = default;

    virtual void startRecording(bool clickActivated) = 0;
    virtual void dismiss() = 0;
    virtual void processingStarted(const QString& finalText) = 0;
    virtual bool isAppStyleDisabled() const = 0;
    // Whether the overlay shows an error card.
    virtual bool isShowingError() const = 0;
    // Shows the command chip (the overlay model's detected command).
    virtual void showDetectedCommand(const DictationCommand& command) = 0;
    // Forgets the overlay's stop action, which belongs to a recording started from the bubble.
    virtual void clearStopRecordingAction() = 0;
};
