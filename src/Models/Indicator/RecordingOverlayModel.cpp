#include "Models/Indicator/RecordingOverlayModel.h"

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
    m_state = value;
    emit stateChanged(m_state);
}

void RecordingOverlayModel::setDetectedCommand(const std::optional<DetectedCommand>& value)
{
    emit aboutToChange();
    m_detectedCommand = value;
    emit detectedCommandChanged(m_detectedCommand);
}

void RecordingOverlayModel::setMicAmplitude(float value)
{
    emit aboutToChange();
    m_micAmplitude = value;
    emit micAmplitudeChanged(m_micAmplitude);
}

void RecordingOverlayModel::setIsClickActivated(bool value)
{
    emit aboutToChange();
    m_isClickActivated = value;
    emit isClickActivatedChanged(m_isClickActivated);
}

void RecordingOverlayModel::setIsSessionReady(bool value)
{
    emit aboutToChange();
    m_isSessionReady = value;
    emit isSessionReadyChanged(m_isSessionReady);
}

void RecordingOverlayModel::assignFocusedApp(const std::optional<OverlayApp>& value)
{
    emit aboutToChange();
    m_focusedApp = value;
    emit focusedAppChanged(m_focusedApp);
}

void RecordingOverlayModel::setMeetingMode(bool value)
{
    emit aboutToChange();
    m_meetingMode = value;
    emit meetingModeChanged(m_meetingMode);
}

void RecordingOverlayModel::setIsScreenRecording(bool value)
{
    emit aboutToChange();
    m_isScreenRecording = value;
    emit isScreenRecordingChanged(m_isScreenRecording);
}

void RecordingOverlayModel::setAppStyleDisabled(bool value)
{
    emit aboutToChange();
    m_appStyleDisabled = value;
    emit appStyleDisabledChanged(m_appStyleDisabled);
}

void RecordingOverlayModel::setLastTranscriptText(const QString& value)
{
    emit aboutToChange();
    m_lastTranscriptText = value;
    emit lastTranscriptTextChanged(m_lastTranscriptText);
}

void RecordingOverlayModel::setIsAgentActive(bool value)
{
    emit aboutToChange();
    m_isAgentActive = value;
    emit isAgentActiveChanged(m_isAgentActive);
}

void RecordingOverlayModel::setAgentHearing(bool value)
{
    emit aboutToChange();
    m_agentHearing = value;
    emit agentHearingChanged(m_agentHearing);
}

void RecordingOverlayModel::setAgentPickerOpen(bool value)
{
    emit aboutToChange();
    m_agentPickerOpen = value;
    emit agentPickerOpenChanged(m_agentPickerOpen);
}

void RecordingOverlayModel::setAgentLaunching(const std::optional<QString>& value)
{
    emit aboutToChange();
    m_agentLaunching = value;
    emit agentLaunchingChanged(m_agentLaunching);
}

void RecordingOverlayModel::setAgentName(const std::optional<QString>& value)
{
    emit aboutToChange();
    m_agentName = value;
    emit agentNameChanged(m_agentName);
}

void RecordingOverlayModel::setAgentBrainID(const std::optional<QString>& value)
{
    emit aboutToChange();
    m_agentBrainID = value;
    emit agentBrainIDChanged(m_agentBrainID);
}

void RecordingOverlayModel::setAgentMuted(bool value)
{
    emit aboutToChange();
    m_agentMuted = value;
    emit agentMutedChanged(m_agentMuted);
}

void RecordingOverlayModel::setAgentWorking(bool value)
{
    emit aboutToChange();
    m_agentWorking = value;
    emit agentWorkingChanged(m_agentWorking);
}

void RecordingOverlayModel::setMeetingStartedAt(const std::optional<QDateTime>& value)
{
    emit aboutToChange();
    m_meetingStartedAt = value;
    emit meetingStartedAtChanged(m_meetingStartedAt);
}
