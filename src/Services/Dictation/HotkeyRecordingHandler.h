#pragma once

#include "Core/Base/Generation.h"
#include "Services/Dictation/DictationSettings.h"
#include "Services/Dictation/HotkeyMonitoring.h"
#include "Services/Dictation/MeetingIndicating.h"
#include "Services/Dictation/RecordingFinishedHandler.h"
#include "Services/Dictation/RecordingStateControlling.h"
#include "Services/Dictation/SelectedTextCapturing.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class SpeechRecordingService;
class UserDefaults;

// Turns the push-to-talk key into dictations: each press shows the listening overlay, notes where
// the text goes (browser, application, selected text), fetches a token and starts the recording
// if the key is still down; each release stops it and hands the transcript on. The microphone
// listens from the moment the key goes down (a modifier's too, before its hold counts), what it
// hears held by the recording service until the recording starts and sent first then; a press
// that turns out to be part of a shortcut throws it away, and opens no transcription socket.
//
// Every press gets a generation; the captured context, the start stamp and the recording belong
// to it. A release hands over only the text of a recording its own press started (the empty text
// otherwise), so a release that overtakes its press never re-pastes an earlier dictation, and a
// selection captured after its release never travels with a later one.
class HotkeyRecordingHandler : public QObject
{
    Q_OBJECT

public:
    using OptionalStringSource = std::function<std::optional<QString>()>;

    HotkeyRecordingHandler(HotkeyMonitoring& hotkeyMonitor, RecordingStateControlling& stateController,
                           MeetingIndicating& meetingIndicator, SelectedTextCapturing& selectedText,
                           UserDefaults& defaults, QObject* parent = nullptr);

    void attach(DictationSettings* settings, SpeechRecordingService* speech,
                OptionalStringSource captureBrowserName, OptionalStringSource captureAppBundleID,
                std::function<void()> onBubbleReset, RecordingFinishedHandler* recordingFinishedHandler);
    void restart();

    bool isSuspended() const { return m_isSuspended; }
    // Suspending drops a press in progress: its recording stops and its text goes nowhere (the
    // companion switched on by a shortcut that holds the push-to-talk key pastes nothing).
    void setSuspended(bool suspended);

private:
    struct Attachment
    {
        QPointer<DictationSettings> settings;
        QPointer<SpeechRecordingService> speech;
        OptionalStringSource captureBrowserName;
        OptionalStringSource captureAppBundleID;
        std::function<void()> onBubbleReset;
        QPointer<RecordingFinishedHandler> finishedHandler;
    };

    // What a press noted, tied to its generation.
    struct PressContext
    {
        Generation::Ticket ticket = 0;
        std::optional<QString> selectedText;
        std::optional<QString> browserName;
        std::optional<QString> appBundleID;
        std::optional<QElapsedTimer> startStamp;
        bool recordingStarted = false;
    };

    void arm();
    bool mayDictate() const;
    void holdAudio();
    void dropHeldAudio();
    void rearmAfterSettingsChange();
    QCoro::Task<> handlePress();
    QCoro::Task<> handleRelease();
    void dropPress();

    HotkeyMonitoring& m_hotkeyMonitor;
    RecordingStateControlling& m_stateController;
    MeetingIndicating& m_meetingIndicator;
    SelectedTextCapturing& m_selectedText;
    UserDefaults& m_defaults;

    std::optional<Attachment> m_attachment;
    QMetaObject::Connection m_keyCodeSubscription;
    QMetaObject::Connection m_flagsSubscription;
    bool m_isSuspended = false;

    bool m_isHotkeyDown = false;
    Generation m_presses;
    PressContext m_press;
};
