#include "Services/IndicatorControl/MeetingIndicator.h"

#include "Core/Base/AssignAndEmit.h"
#include "Core/Base/LevelSmoothing.h"

#include <QDateTime>
#include <QMetaMethod>

MeetingIndicator::MeetingIndicator(QObject* parent) : QObject(parent) {}

void MeetingIndicator::requestStart()
{
    if (m_isActive) {
        return;
    }
    if (startsMeetings()) {
        emit meetingRequested();
        return;
    }
    emit secretaryRequested();
}

bool MeetingIndicator::startsMeetings() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&MeetingIndicator::meetingRequested));
}

void MeetingIndicator::begin(Action onStop, Action onScreenRecord)
{
    if (!m_controller) {
        return;
    }
    setActive(true);
    RecordingOverlayModel& model = m_controller->model();
    model.assignFocusedApp(std::nullopt);
    model.setAppStyleDisabled(false);
    model.setMeetingMode(true);
    model.setMeetingStartedAt(QDateTime::currentDateTime());
    model.setIsScreenRecording(false);
    model.setIsClickActivated(true);
    model.setIsSessionReady(true);
    model.onStopRecording = std::move(onStop);
    model.onScreenRecordTapped = std::move(onScreenRecord);
    model.setState(OverlayState::listening());
}

void MeetingIndicator::setLevel(float level)
{
    if (!m_isActive || !m_controller) {
        return;
    }
    RecordingOverlayModel& model = m_controller->model();
    model.setMicAmplitude(smoothedLevel(model.micAmplitude(), level));
}

void MeetingIndicator::setScreenRecording(bool on)
{
    if (!m_isActive || !m_controller) {
        return;
    }
    m_controller->model().setIsScreenRecording(on);
}

void MeetingIndicator::end()
{
    if (!m_isActive) {
        return;
    }
    setActive(false);
    if (!m_controller) {
        return;
    }
    RecordingOverlayModel& model = m_controller->model();
    model.setMeetingMode(false);
    model.setMeetingStartedAt(std::nullopt);
    model.setIsScreenRecording(false);
    model.onScreenRecordTapped = nullptr;
    model.onStopRecording = nullptr;
    model.setMicAmplitude(0.0f);
    m_controller->dismiss();
}

void MeetingIndicator::setActive(bool value)
{
    assignAndEmit(this, m_isActive, value, &MeetingIndicator::isActiveChanged);
}
