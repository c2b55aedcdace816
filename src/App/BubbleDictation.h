#pragma once

#include "Core/Base/Generation.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <optional>

class ActiveWindowTracker;
class AgentSelectedTextCapturer;
class AuthService;
class DictationSettingsAdapter;
class MeetingIndicator;
class RecordingFinishedHandler;
class RecordingStateController;
class SpeechRecordingService;

// One dictation started by a click on the bubble instead of the push-to-talk key. A start captures
// the selection and the application in front, then starts the recording service with a fresh token
// and offers the capsule's stop; when the recording falls, the transcript goes to the
// finished-dictation handler like a key dictation's. A newer start or a push-to-talk press
// supersedes a start that is still waiting for the selection or the token.
class BubbleDictation : public QObject
{
    Q_OBJECT

public:
    // The road's parts; they outlive the bubble dictation.
    struct Parts
    {
        RecordingStateController& stateController;
        const MeetingIndicator& meetingIndicator;
        AgentSelectedTextCapturer& selectedText;
        RecordingFinishedHandler& finishedHandler;
        ActiveWindowTracker& activeWindow;
    };

    explicit BubbleDictation(Parts parts, QObject* parent = nullptr);

    // The services of the current attachment: a start needs all three. The recording flag's fall
    // is followed from here on.
    void attach(SpeechRecordingService* speech, AuthService* auth, const DictationSettingsAdapter* settings);
    // While suppressed (the wizard or the voice layer in front) no start begins.
    void setSuppressed(bool suppressed) { m_suppressed = suppressed; }

    void start();
    void supersede();
    bool isRecording() const { return m_isRecording; }

private:
    bool canStart() const;
    QCoro::Task<> run();
    QCoro::Task<> handleFinished();
    void followRecordingFlag();
    void stopFromCapsule();

    Parts m_parts;
    QPointer<SpeechRecordingService> m_speech;
    QPointer<AuthService> m_auth;
    const DictationSettingsAdapter* m_settings = nullptr;
    bool m_suppressed = false;

    QMetaObject::Connection m_isRecordingSubscription;
    bool m_lastIsRecording = true;
    bool m_isRecording = false;
    // A start belongs to its ticket; a later start or a push-to-talk press supersedes it.
    Generation m_starts;

    std::optional<QString> m_capturedSelectedText;
    std::optional<QString> m_capturedBrowserName;
    std::optional<QString> m_capturedAppBundleID;
    std::optional<QElapsedTimer> m_recordingStartDate;
};
