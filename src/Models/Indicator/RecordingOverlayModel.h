#pragma once

#include "Models/DetectedCommand.h"
#include "Models/Indicator/OverlayApp.h"
#include "Models/Indicator/OverlayErrorAction.h"
#include "Models/Indicator/OverlayState.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class VoiceLayerModel;

// The one observable model behind every overlay view. Writers are the overlay controllers, the
// application object and the dictation handlers; views read it, call its actions and flip
// appStyleDisabled. Main thread only.
//
// Published fields: every assignment, an equal value included, first emits aboutToChange() and then
// the field's own signal with the new value (observe() from Core/Base delivers the current value
// first). Plain fields (the actions and the result panel's options) notify nobody: a writer sets
// them before the published field that brings their state on screen.
//
// While the voice companion is on, the capsule shows its state: whether it is on, hears, is muted
// or has an agent at work, and its level, are read from the companion's own model and announced
// here (aboutToChange() first) when they change.
class RecordingOverlayModel : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void()>;
    // Answers whether an application (by id) has a per-application style.
    using StyleLookup = std::function<bool(const QString& bundleID)>;

    explicit RecordingOverlayModel(QObject* parent = nullptr);

    const OverlayState& state() const { return m_state; }
    const std::optional<DetectedCommand>& detectedCommand() const { return m_detectedCommand; }
    // The level shown: the companion's while it is on, else the last one written.
    float micAmplitude() const;
    bool isClickActivated() const { return m_isClickActivated; }
    bool isSessionReady() const { return m_isSessionReady; }
    const std::optional<OverlayApp>& focusedApp() const { return m_focusedApp; }
    bool meetingMode() const { return m_meetingMode; }
    bool isScreenRecording() const { return m_isScreenRecording; }
    bool appStyleDisabled() const { return m_appStyleDisabled; }
    const QString& lastTranscriptText() const { return m_lastTranscriptText; }
    // The companion is on: its phase is not "off".
    bool isAgentActive() const;
    // The companion hears speech now; never while it is off.
    bool agentHearing() const;
    bool agentPickerOpen() const { return m_agentPickerOpen; }
    const std::optional<QString>& agentLaunching() const { return m_agentLaunching; }
    const std::optional<QString>& agentName() const { return m_agentName; }
    const std::optional<QString>& agentBrainID() const { return m_agentBrainID; }
    bool agentMuted() const;
    bool agentWorking() const;
    const std::optional<QDateTime>& meetingStartedAt() const { return m_meetingStartedAt; }

    void setState(const OverlayState& value);
    void setDetectedCommand(const std::optional<DetectedCommand>& value);
    void setMicAmplitude(float value);
    void setIsClickActivated(bool value);
    void setIsSessionReady(bool value);
    // Stores the application as given, without the style rule (clearing it after a dictation).
    void assignFocusedApp(const std::optional<OverlayApp>& value);
    void setMeetingMode(bool value);
    void setIsScreenRecording(bool value);
    void setAppStyleDisabled(bool value);
    void setLastTranscriptText(const QString& value);
    void setAgentPickerOpen(bool value);
    void setAgentLaunching(const std::optional<QString>& value);
    void setAgentName(const std::optional<QString>& value);
    void setAgentBrainID(const std::optional<QString>& value);
    void setMeetingStartedAt(const std::optional<QDateTime>& value);

    // Keeps the application only when it has a per-application style; a different application (or
    // none after one) switches the user's per-dictation style switch back on before it is published.
    void setFocusedApp(const std::optional<OverlayApp>& app);
    // Installed once by the application object; without one no application has a style.
    void setStyleLookup(StyleLookup lookup);
    // The voice companion's model, once the companion is built; none leaves the agent fields off.
    void setVoiceLayer(const VoiceLayerModel* voiceLayer);

    Action onScreenRecordTapped;
    Action onBubbleActivate;
    Action onSecretaryTapped;
    Action onAgentTapped;
    Action onAgentResume;
    Action onAgentSwitchTapped;
    Action onAgentMuteTapped;
    Action onAgentStopTapped;
    Action onStopRecording;
    Action onOpenResult;
    QString openResultTitle = QCoreApplication::translate("RecordingOverlayModel", "Открыть");
    std::optional<QString> resultIcon;
    bool disableAutoClose = false;

    // The result panel's copy and close buttons, the error card's close and its button: each asks
    // its signal's receiver (the state controller) to answer.
    void copyResult() { emit copyResultRequested(); }
    void closeResult() { emit closeResultRequested(); }
    void chooseErrorAction(const OverlayErrorAction& action) { emit errorActionRequested(action); }

signals:
    void copyResultRequested();
    void closeResultRequested();
    void errorActionRequested(const OverlayErrorAction& action);

    void aboutToChange();
    void stateChanged(const OverlayState& value);
    void detectedCommandChanged(const std::optional<DetectedCommand>& value);
    void micAmplitudeChanged(float value);
    void isClickActivatedChanged(bool value);
    void isSessionReadyChanged(bool value);
    void focusedAppChanged(const std::optional<OverlayApp>& value);
    void meetingModeChanged(bool value);
    void isScreenRecordingChanged(bool value);
    void appStyleDisabledChanged(bool value);
    void lastTranscriptTextChanged(const QString& value);
    void isAgentActiveChanged(bool value);
    void agentHearingChanged(bool value);
    void agentPickerOpenChanged(bool value);
    void agentLaunchingChanged(const std::optional<QString>& value);
    void agentNameChanged(const std::optional<QString>& value);
    void agentBrainIDChanged(const std::optional<QString>& value);
    void agentMutedChanged(bool value);
    void agentWorkingChanged(bool value);
    void meetingStartedAtChanged(const std::optional<QDateTime>& value);

private:
    // What the companion's model was last announced as, so that only a change is announced.
    struct VoiceAnnounced
    {
        bool active = false;
        bool hearing = false;
        bool muted = false;
        bool working = false;
        float level = 0.0f;
    };

    void voiceLayerChanged();
    template <typename Value>
    void announce(Value& announced, Value now, void (RecordingOverlayModel::*changed)(Value));

    StyleLookup m_styleLookup;
    QPointer<const VoiceLayerModel> m_voiceLayer;
    VoiceAnnounced m_voiceAnnounced;
    OverlayState m_state = OverlayState::hidden();
    std::optional<DetectedCommand> m_detectedCommand;
    float m_micAmplitude = 0.0f;
    bool m_isClickActivated = false;
    bool m_isSessionReady = false;
    std::optional<OverlayApp> m_focusedApp;
    bool m_meetingMode = false;
    bool m_isScreenRecording = false;
    bool m_appStyleDisabled = false;
    QString m_lastTranscriptText;
    bool m_agentPickerOpen = false;
    std::optional<QString> m_agentLaunching;
    std::optional<QString> m_agentName;
    std::optional<QString> m_agentBrainID;
    std::optional<QDateTime> m_meetingStartedAt;
};
