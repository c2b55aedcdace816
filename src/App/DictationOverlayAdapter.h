/*
 * Puts the dictation side's overlay interface on top of a borrowed controller, so its callers need
 * not know the controller's type.
 */
#pragma once

#include "Services/Dictation/RecordingStateControlling.h"

class RecordingStateController;

// The dictation road's view of the overlay's state controller.
class DictationOverlayAdapter : public RecordingStateControlling
{
public:
    explicit DictationOverlayAdapter(RecordingStateController& controller) : m_controller(controller) {}

    void startRecording(bool clickActivated) override;
    void dismiss() override;
    void processingStarted(const QString& finalText) override;
    bool isAppStyleDisabled() const override;
    bool isShowingError() const override;
    void showDetectedCommand(const DictationCommand& command) override;
    void clearStopRecordingAction() override;

private:
    // Not owned and not checked before use: the controller must outlive this adapter.
    RecordingStateController& m_controller;
};
