#include "Models/Indicator/RecordingOverlayModel.h"

#include "Core/Base/AssignAndEmit.h"

RecordingOverlayModel::RecordingOverlayModel(QObject* parent) : QObject(parent) {}

void RecordingOverlayModel::setFocusedApp(const std::optional<OverlayApp>& app)
{
    const bool styled = app && m_styleLookup && m_styleLookup(app->bundleID);
    const std::optional<OverlayApp> candidate = styled ? app : std::nullopt;
    if (candidate != m_focusedApp) {
        setAppStyleDisabled(false);
    }
    assignFocusedApp(candidate);
}

void RecordingOverlayModel::setStyleLookup(StyleLookup lookup)
{
    m_styleLookup = std::move(lookup);
}

void RecordingOverlayModel::setState(const OverlayState& value)
{
    emit aboutToChange();
    assignAndEmit(this, m_state, value, &RecordingOverlayModel::stateChanged);
}

void RecordingOverlayModel::setDetectedCommand(const std::optional<DetectedCommand>& value)
{
    emit aboutToChange();
    assignAndEmit(this, m_detectedCommand, value, &RecordingOverlayModel::detectedCommandChanged);
}

void RecordingOverlayModel::setMicAmplitude(float value)
{
    emit aboutToChange();
    assignAndEmit(this, m_micAmplitude, value, &RecordingOverlayModel::micAmplitudeChanged);
}

void RecordingOverlayModel::setIsClickActivated(bool value)
{
    emit aboutToChange();
    assignAndEmit(this, m_isClickActivated, value, &RecordingOverlayModel::isClickActivatedChanged);
}

void RecordingOverlayModel::setIsSessionReady(bool value)
{
    emit aboutToChange();
    assignAndEmit(this, m_isSessionReady, value, &RecordingOverlayModel::isSessionReadyChanged);
}

void RecordingOverlayModel::assignFocusedApp(const std::optional<OverlayApp>& value)
{
    emit aboutToChange();
    assignAndEmit(this, m_focusedApp, value, &RecordingOverlayModel::focusedAppChanged);
}

void RecordingOverlayModel::setMeetingMode(bool value)
{
    emit aboutToChange();
    assignAndEmit(this, m_meetingMode, value, &RecordingOverlayModel::meetingModeChanged);
}

void RecordingOverlayModel::setIsScreenRecording(bool value)
{
    emit aboutToChange();
    assignAndEmit(this, m_isScreenRecording, value, &RecordingOverlayModel::isScreenRecordingChanged);
}

void RecordingOverlayModel::setAppStyleDisabled(bool value)
{
    emit aboutToChange();
    assignAndEmit(this, m_appStyleDisabled, value, &RecordingOverlayModel::appStyleDisabledChanged);
}

void RecordingOverlayModel::setLastTranscriptText(const QString& value)
{
    emit aboutToChange();
    assignAndEmit(this, m_lastTranscriptText, value, &RecordingOverlayModel::lastTranscriptTextChanged);
}

void RecordingOverlayModel::setIsAgentActive(bool value)
{
    emit aboutToChange();
    assignAndEmit(this, m_isAgentActive, value, &RecordingOverlayModel::isAgentActiveChanged);
}

void RecordingOverlayModel::setAgentHearing(bool value)
{
    emit aboutToChange();
    assignAndEmit(this, m_agentHearing, value, &RecordingOverlayModel::agentHearingChanged);
}

void RecordingOverlayModel::setAgentPickerOpen(bool value)
{
    emit aboutToChange();
    assignAndEmit(this, m_agentPickerOpen, value, &RecordingOverlayModel::agentPickerOpenChanged);
}

void RecordingOverlayModel::setAgentLaunching(const std::optional<QString>& value)
{
    emit aboutToChange();
    assignAndEmit(this, m_agentLaunching, value, &RecordingOverlayModel::agentLaunchingChanged);
}

void RecordingOverlayModel::setAgentName(const std::optional<QString>& value)
{
    emit aboutToChange();
    assignAndEmit(this, m_agentName, value, &RecordingOverlayModel::agentNameChanged);
}

void RecordingOverlayModel::setAgentBrainID(const std::optional<QString>& value)
{
    emit aboutToChange();
    assignAndEmit(this, m_agentBrainID, value, &RecordingOverlayModel::agentBrainIDChanged);
}

void RecordingOverlayModel::setAgentMuted(bool value)
{
    emit aboutToChange();
    assignAndEmit(this, m_agentMuted, value, &RecordingOverlayModel::agentMutedChanged);
}

void RecordingOverlayModel::setAgentWorking(bool value)
{
    emit aboutToChange();
    assignAndEmit(this, m_agentWorking, value, &RecordingOverlayModel::agentWorkingChanged);
}

void RecordingOverlayModel::setMeetingStartedAt(const std::optional<QDateTime>& value)
{
    emit aboutToChange();
    assignAndEmit(this, m_meetingStartedAt, value, &RecordingOverlayModel::meetingStartedAtChanged);
}
