#pragma once

#include "Services/Dictation/RecordingStateControlling.h"

#include <QStringList>

// The overlay state controller as a log of what it was told.
class OverlayLog : public RecordingStateControlling
{
public:
    void startRecording(bool clickActivated) override
    {
        calls << (clickActivated ? "start:click" : "start:key");
    }
    void dismiss() override { calls << QStringLiteral("dismiss"); }
    void processingStarted(const QString& finalText) override
    {
        calls << QStringLiteral("processing:") + finalText;
    }
    bool isAppStyleDisabled() const override { return appStyleDisabled; }
    bool isShowingError() const override { return showingError; }
    void showDetectedCommand(const DictationCommand& command) override
    {
        calls << QStringLiteral("chip:") + command.name;
    }
    void clearStopRecordingAction() override { calls << QStringLiteral("clearStop"); }

    QStringList calls;
    bool appStyleDisabled = false;
    bool showingError = false;
};
