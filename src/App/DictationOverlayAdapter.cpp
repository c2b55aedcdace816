/*
 * Forwards the dictation side's overlay calls to one RecordingStateController. Recording,
 * dismissing and processing go to the controller itself, while the error check, the detected
 * command and the stop action go straight to its model.
 */
#include "App/DictationOverlayAdapter.h"

#include "Models/DetectedCommand.h"
#include "Services/IndicatorControl/RecordingStateController.h"

void DictationOverlayAdapter::startRecording(bool clickActivated)
{
    m_controller.startRecording(clickActivated);
}

void DictationOverlayAdapter::dismiss()
{
    m_controller.dismiss();
}

void DictationOverlayAdapter::processingStarted(const QString& finalText)
{
    m_controller.processingStarted(finalText);
}

bool DictationOverlayAdapter::isAppStyleDisabled() const
{
    return m_controller.isAppStyleDisabled();
}

bool DictationOverlayAdapter::isShowingError() const
{
    return m_controller.model().state().is(OverlayState::Kind::Error);
}

void DictationOverlayAdapter::showDetectedCommand(const DictationCommand& command)
{
    // The fields are filled by position, so their order here has to follow the member order of
    // DetectedCommand.
    m_controller.model().setDetectedCommand(
        DetectedCommand{command.id, command.name, command.displayName, command.matchedText});
}

void DictationOverlayAdapter::clearStopRecordingAction()
{
    m_controller.model().onStopRecording = {};
}
