/*
 * Holds the overlay's fields and sends out their changes by two routes. A setter emits
 * aboutToChange() and then hands the member, the new value and the field's signal to
 * assignAndEmit, with no comparison of its own. Whether the companion is active, hearing, muted or
 * working has no setter: the getters read its model, whose signals end in voiceLayerChanged(), and
 * that passes on only what differs from the last announcement. The microphone level is fed by both
 * routes, so its getter picks the source.
 */
#include "Models/Indicator/RecordingOverlayModel.h"

#include "Core/Base/AssignAndEmit.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"

RecordingOverlayModel::RecordingOverlayModel(QObject* parent) : QObject(parent) {}

void RecordingOverlayModel::setFocusedApp(const std::optional<OverlayApp>& app)
{
    // The lookup itself is tested before the call because calling an empty std::function throws.
    const bool styled = app && m_styleLookup && m_styleLookup(app->bundleID);
    const std::optional<OverlayApp> candidate = styled ? app : std::nullopt;
    // This must run before assignFocusedApp() overwrites the old value. Moving from one
    // application without a style to another compares none with none, so the user's switch stays
    // as it is.
    if (candidate != m_focusedApp) {
        setAppStyleDisabled(false);
    }
    assignFocusedApp(candidate);
}

void RecordingOverlayModel::setStyleLookup(StyleLookup lookup)
{
    // A new lookup does not re-examine the application already stored; it counts from the next
    // setFocusedApp().
    m_styleLookup = std::move(lookup);
}

void RecordingOverlayModel::setVoiceLayer(const VoiceLayerModel* voiceLayer)
{
    // Without this a replaced companion that is still alive would go on calling
    // voiceLayerChanged(), and setting the same one twice would double its connections.
    if (m_voiceLayer) {
        disconnect(m_voiceLayer, nullptr, this, nullptr);
    }
    // A QPointer is cleared before destroyed() is emitted, so the update run by that signal
    // already finds no companion.
    m_voiceLayer = voiceLayer;
    if (voiceLayer) {
        connect(voiceLayer, &VoiceLayerModel::phaseChanged, this, &RecordingOverlayModel::voiceLayerChanged);
        connect(voiceLayer, &VoiceLayerModel::hearingChanged, this,
                &RecordingOverlayModel::voiceLayerChanged);
        connect(voiceLayer, &VoiceLayerModel::mutedChanged, this, &RecordingOverlayModel::voiceLayerChanged);
        connect(voiceLayer, &VoiceLayerModel::agentWorkingChanged, this,
                &RecordingOverlayModel::voiceLayerChanged);
        connect(voiceLayer, &VoiceLayerModel::levelChanged, this, &RecordingOverlayModel::voiceLayerChanged);
        // A companion that goes leaves the agent fields off.
        connect(voiceLayer, &QObject::destroyed, this, &RecordingOverlayModel::voiceLayerChanged);
    }
    // The connections bring only later changes, so the present values are compared at once.
    // Passing null announces as off whatever was last announced as on.
    voiceLayerChanged();
}

bool RecordingOverlayModel::isAgentActive() const
{
    return m_voiceLayer && m_voiceLayer->isActive();
}

bool RecordingOverlayModel::agentHearing() const
{
    return isAgentActive() && m_voiceLayer->hearing();
}

bool RecordingOverlayModel::agentMuted() const
{
    // Unlike hearing, muted and working are not tied to isAgentActive(): the model's value goes
    // through even while the companion is off.
    return m_voiceLayer && m_voiceLayer->muted();
}

bool RecordingOverlayModel::agentWorking() const
{
    return m_voiceLayer && m_voiceLayer->agentWorking();
}

float RecordingOverlayModel::micAmplitude() const
{
    // The written level stays in m_micAmplitude while the companion is on and is shown again once
    // it is off.
    return isAgentActive() ? m_voiceLayer->level() : m_micAmplitude;
}

template <typename Value>
void RecordingOverlayModel::announce(Value& announced, Value now,
                                     void (RecordingOverlayModel::*changed)(Value))
{
    if (announced == now) {
        return;
    }
    // Stored before the signals go out, so a slot that leads back into voiceLayerChanged() finds
    // the value already announced and does not send it twice.
    announced = now;
    // The getter already returns the new value here, because it reads the companion's model; for
    // fields with a setter the old value is still in place at this point.
    emit aboutToChange();
    (this->*changed)(now);
}

void RecordingOverlayModel::voiceLayerChanged()
{
    // The companion's model announces every write, repeated values too: only a change goes on.
    announce(m_voiceAnnounced.active, isAgentActive(), &RecordingOverlayModel::isAgentActiveChanged);
    // Hearing depends on active, so a companion that goes off while hearing causes two
    // announcements, active first and then hearing, both false.
    announce(m_voiceAnnounced.hearing, agentHearing(), &RecordingOverlayModel::agentHearingChanged);
    announce(m_voiceAnnounced.muted, agentMuted(), &RecordingOverlayModel::agentMutedChanged);
    announce(m_voiceAnnounced.working, agentWorking(), &RecordingOverlayModel::agentWorkingChanged);
    if (isAgentActive()) {
        announce(m_voiceAnnounced.level, micAmplitude(), &RecordingOverlayModel::micAmplitudeChanged);
    }
}

void RecordingOverlayModel::setState(const OverlayState& value)
{
    // Emitted before the assignment, so a directly connected slot still reads the old state; the
    // other setters keep this order.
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

// Leaves appStyleDisabled alone. After clearing to none here, even the same styled application
// differs from the stored value, so the next setFocusedApp() turns the style back on.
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

void RecordingOverlayModel::setMeetingStartedAt(const std::optional<QDateTime>& value)
{
    emit aboutToChange();
    assignAndEmit(this, m_meetingStartedAt, value, &RecordingOverlayModel::meetingStartedAtChanged);
}
