#pragma once

#include "Core/Base/Generation.h"
#include "Core/Protocols/AccessTokenProviding.h"
#include "Models/Meetings/LiveBubble.h"
#include "Models/Meetings/LiveTranscriptLine.h"
#include "Models/Meetings/Meeting.h"
#include "Services/Meeting/MeetingAudioRecorder.h"
#include "Services/Meeting/MeetingLiveEvent.h"
#include "Services/Meeting/MeetingScreenRecorder.h"
#include "Services/MeetingStore/LiveTranscriptBubbles.h"
#include "Services/MeetingStore/MeetingCaptureKit.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class DesktopNotifier;
class MeetingIndicator;
class MeetingLiveSession;
class RecordingFinisher;
class SystemSleepMonitor;

// The recording under way: starting and stopping it, its window, title and notes, the clock, the
// audio and screen recorders, the live transcription (one capture socket per channel) and its
// bubbles, the overlay's meeting mode, and the pause while the computer sleeps. A stop tears all
// that down at once and hands a snapshot of the recording to the finisher. A demonstration control
// records nothing: its clock unfolds a scripted transcript. Main thread only.
class MeetingRecordingControl : public QObject
{
    Q_OBJECT

public:
    struct Collaborators
    {
        MeetingCaptureKit capture;
        // Without one no live session is opened.
        AccessTokenProvider getToken;
        MeetingIndicator* indicator = nullptr;
        DesktopNotifier* notifier = nullptr;
        SystemSleepMonitor* sleepMonitor = nullptr;
        bool isMock = false;
    };

    static constexpr std::chrono::milliseconds kClockTick{1000};

    MeetingRecordingControl(Collaborators collaborators, RecordingFinisher& finisher,
                            QObject* parent = nullptr);
    ~MeetingRecordingControl() override;

    bool isRecording() const { return m_recordingSeconds.has_value(); }
    void recordButtonTapped();
    void startRecording(const std::optional<Meeting>& continuing = std::nullopt);
    void continueRecording(const Meeting& meeting);
    void toggleScreenRecording();
    void stopRecording();

    std::optional<int> recordingSeconds() const { return m_recordingSeconds; }
    bool isRecordingWindowOpen() const { return m_isRecordingWindowOpen; }
    void setRecordingWindowOpen(bool open);
    QString recordingTitle() const { return m_recordingTitle; }
    void setRecordingTitle(const QString& title);
    QString recordingNotes() const { return m_recordingNotes; }
    void setRecordingNotes(const QString& notes);
    std::optional<QDateTime> recordingStartedAt() const { return m_recordingStartedAt; }
    std::optional<QString> recordingPublicRef() const { return m_recordingPublicRef; }
    std::optional<QString> recordingError() const { return m_recordingError; }
    std::optional<MeetingAudioRecorder::Result> lastRecordedAudio() const { return m_lastRecordedAudio; }
    bool isPausedForSleep() const { return m_isPausedForSleep; }
    std::optional<QDateTime> resumedAfterSleepAt() const { return m_resumedAfterSleepAt; }
    bool isScreenRecording() const;
    const QList<LiveBubble>& liveBubbles() const { return m_bubbles.bubbles(); }
    QList<LiveTranscriptLine> liveLines() const;
    bool isLiveTranscriptComplete() const;
    static qsizetype scriptedLineCount(int seconds);
    // The live transcript so far, one "Вы: ..." or "Собеседники: ..." line per bubble.
    QString liveContext() const;
    // The recording's folder under the meetings folder: a new upper-case UUID.
    static QString newRecordingFolder();
    // The ticket of the current recording: work of an earlier one writes nothing into it.
    const Generation& generation() const { return m_generation; }

    void handleLive(const MeetingLiveEvent& event, bool isMe);
    void setClockInterval(std::chrono::milliseconds interval) { m_clock.setInterval(interval); }

signals:
    // A new recording began (its generation is current already).
    void started();
    void recordingSecondsChanged(const std::optional<int>& seconds);
    void isRecordingWindowOpenChanged(bool open);
    void recordingTitleChanged(const QString& title);
    void recordingNotesChanged(const QString& notes);
    void recordingStartedAtChanged(const std::optional<QDateTime>& startedAt);
    void recordingPublicRefChanged(const std::optional<QString>& ref);
    void recordingErrorChanged(const std::optional<QString>& error);
    void isPausedForSleepChanged(bool paused);
    void resumedAfterSleepAtChanged(const std::optional<QDateTime>& at);
    void isScreenRecordingChanged(bool recording);
    void liveBubblesChanged(const QList<LiveBubble>& bubbles);
    // A sentence for the user.
    void failed(const QString& message);

private:
    void setRecordingSeconds(std::optional<int> seconds);
    void setRecordingStartedAt(std::optional<QDateTime> startedAt);
    void setRecordingPublicRef(std::optional<QString> ref);
    void setRecordingError(std::optional<QString> error);
    void setPausedForSleep(bool paused);

    void resetLiveState();
    void startAudio(const QString& mixPath);
    void startScreen();
    void startLiveSessions();
    std::unique_ptr<MeetingLiveSession> makeLiveSession(const QString& channel, bool isMe);
    void beginIndicator();
    void tick();
    void observeSleep();
    void stopObservingSleep();
    void pauseForSleep();
    void resumeAfterSleep();
    void notifyResumed();
    void takeReference(Generation::Ticket generation, const QString& ref);

    MeetingCaptureKit m_capture;
    AccessTokenProvider m_getToken;
    QPointer<MeetingIndicator> m_indicator;
    QPointer<DesktopNotifier> m_notifier;
    QPointer<SystemSleepMonitor> m_sleepMonitor;
    const bool m_isMock;
    RecordingFinisher& m_finisher;

    std::optional<int> m_recordingSeconds;
    bool m_isRecordingWindowOpen = false;
    QString m_recordingTitle;
    QString m_recordingNotes;
    std::optional<QDateTime> m_recordingStartedAt;
    std::optional<QString> m_recordingPublicRef;
    std::optional<QString> m_recordingError;
    // What the screen's last try that did not start said, while it is the error shown: a later try
    // that starts takes it away.
    std::optional<QString> m_screenError;
    std::optional<MeetingAudioRecorder::Result> m_lastRecordedAudio;
    bool m_isPausedForSleep = false;
    std::optional<QDateTime> m_resumedAfterSleepAt;
    std::optional<QString> m_recordingDirectory;
    // Each recording takes a new ticket: finishing tasks and live answers of an earlier one write
    // nothing into the state of a later one.
    Generation m_generation;
    std::unique_ptr<MeetingAudioRecorder> m_audioRecorder;
    std::unique_ptr<MeetingScreenRecorder> m_screenRecorder;
    std::unique_ptr<MeetingLiveSession> m_micLive;
    std::unique_ptr<MeetingLiveSession> m_systemLive;
    bool m_systemLiveStarted = false;
    QTimer m_clock;
    QList<QMetaObject::Connection> m_sleepConnections;
    LiveTranscriptBubbles m_bubbles;
};
