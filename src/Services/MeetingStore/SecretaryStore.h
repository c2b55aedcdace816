#pragma once

#include "Core/Base/Generation.h"
#include "Core/Base/Result.h"
#include "Core/Protocols/AccessTokenProviding.h"
#include "Models/Meetings/ChatMessage.h"
#include "Models/Meetings/LiveBubble.h"
#include "Models/Meetings/LiveTranscriptLine.h"
#include "Models/Meetings/Meeting.h"
#include "Models/Meetings/MeetingPlayback.h"
#include "Platform/PrivateFile.h"
#include "Services/Meeting/MeetingAudioRecorder.h"
#include "Services/Meeting/MeetingLiveEvent.h"
#include "Services/Meeting/MeetingScreenRecorder.h"
#include "Services/MeetingStore/LiveTranscriptBubbles.h"
#include "Services/MeetingStore/MeetingCaptureKit.h"
#include "Services/MeetingUpload/MeetingUploadProgress.h"
#include "Services/MeetingUpload/PendingMeetingUpload.h"
#include "Services/MeetingUpload/UploadMeter.h"
#include "Services/Network/NetworkPathSource.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clipboard;
class DesktopNotifier;
class MeetingIndicator;
class MeetingMediaCache;
class MeetingLiveSession;
class MeetingUploadQueue;
class NotificationCenter;
class SecretaryProviding;
class SystemSleepMonitor;

// The meeting secretary's state: the user's meetings (own and shared), the recording under way with
// its clock, live transcript and live questions, the chats about saved meetings, the uploads of
// finished recordings, the watch of meetings the server still processes, and share links. Every
// meeting screen reads it and calls its operations. It reaches the meeting service through its
// provider, except for the uploads (the upload queue) and the live transcription (one capture
// socket per channel). Main thread only.
//
// A recording: start() opens the window, the overlay's meeting mode and the clock; stop() tears
// all that down at once and then, in a task of its own that works on a snapshot of the recording,
// waits for the live sessions and the screen videos, writes "upload.json" beside the files and runs
// the upload queue. A recording that survives a quit is uploaded again at the next load.
class SecretaryStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isRecordingWindowOpen READ isRecordingWindowOpen WRITE setRecordingWindowOpen NOTIFY
                   isRecordingWindowOpenChanged)
    Q_PROPERTY(
        QString recordingTitle READ recordingTitle WRITE setRecordingTitle NOTIFY recordingTitleChanged)
    Q_PROPERTY(
        QString recordingNotes READ recordingNotes WRITE setRecordingNotes NOTIFY recordingNotesChanged)
    Q_PROPERTY(bool isPausedForSleep READ isPausedForSleep NOTIFY isPausedForSleepChanged)
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY isOnlineChanged)
    Q_PROPERTY(bool isLiveAnswering READ isLiveAnswering NOTIFY isLiveAnsweringChanged)
    Q_PROPERTY(bool isRetryingUploads READ isRetryingUploads NOTIFY isRetryingUploadsChanged)

public:
    using UploadQueueFactory = std::function<std::unique_ptr<MeetingUploadQueue>(UploadMeter::Handler)>;

    // Everything the store works with. A store without a provider loads and sends nothing; one
    // without a token source, or a mock one, has no upload queue, opens no live session, does not
    // follow share links and counts as online.
    struct Collaborators
    {
        std::shared_ptr<SecretaryProviding> provider;
        AccessTokenProvider getToken;
        UploadQueueFactory makeUploadQueue;
        MeetingCaptureKit capture;
        MeetingIndicator* indicator = nullptr;
        DesktopNotifier* notifier = nullptr;
        Clipboard* clipboard = nullptr;
        SystemSleepMonitor* sleepMonitor = nullptr;
        NotificationCenter* notifications = nullptr;
        // Whether the network is usable; the store starts it. Without one the network counts as usable.
        std::unique_ptr<NetworkPathSource> networkPath;
        // Reads and clears the share token that waits to be opened.
        std::function<std::optional<QString>()> takePendingSharedToken;
        // Local copies of the meetings' media: playback goes through it, and it drops a deleted
        // meeting's folder. Without one (and in a mock store) playback is always the server's.
        MeetingMediaCache* mediaCache = nullptr;
        bool isMock = false;
    };

    static constexpr std::chrono::milliseconds kClockTick{1000};
    static constexpr std::chrono::milliseconds kWatchInterval{5000};
    static constexpr int kWatchPolls = 120;

    explicit SecretaryStore(Collaborators collaborators, QObject* parent = nullptr);
    ~SecretaryStore() override;

    // Loading and lookup.
    QCoro::Task<> load();
    QCoro::Task<> loadIfNeeded();
    std::optional<Meeting> meeting(const QString& id) const;
    QCoro::Task<MeetingPlayback> playback(QString meetingID);

    // Recording.
    bool isRecording() const { return m_recordingSeconds.has_value(); }
    void recordButtonTapped();
    void startRecording(const std::optional<Meeting>& continuing = std::nullopt);
    void continueRecording(const Meeting& meeting);
    void toggleScreenRecording();
    void stopRecording();
    // Stops a running recording and waits until its manifest is written (sign-out); the upload
    // itself goes on while the store lives and resumes at the next start otherwise.
    QCoro::Task<> finishForSignOut();

    // Uploads.
    void refreshPendingUploads();
    QList<PendingMeetingUpload> stalledUploads() const;
    bool isUploadStalled(const QString& ref) const;
    QCoro::Task<> retryUploads();

    // Edits of saved meetings.
    QCoro::Task<> deleteMeeting(Meeting meeting);
    QCoro::Task<> generateReport(QString meetingID);
    void toggleTask(const QString& meetingID, const QString& taskID);
    void updateNotes(const QString& meetingID, const QString& notes);

    // Chats.
    QList<ChatMessage> messages(const QString& meetingID) const { return m_chats.value(meetingID); }
    QCoro::Task<> ask(QString question, std::optional<QString> meetingID);
    void clearChat(const QString& meetingID);
    void vote(ChatMessage::Vote vote, const QUuid& messageID, const QString& meetingID);
    QCoro::Task<> askDuringRecording(QString question);
    void clearLiveChat();

    // Share links.
    QCoro::Task<> setShareLink(bool enabled, QString meetingID);
    QCoro::Task<bool> copyShareLink(QString meetingID);
    void clearRequestedMeeting() { setRequestedMeetingID(std::nullopt); }

    // State.
    const QList<Meeting>& meetings() const { return m_meetings; }
    bool isLoading() const { return m_isLoading; }
    bool isLoaded() const { return m_loaded; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    std::optional<int> recordingSeconds() const { return m_recordingSeconds; }
    bool isRecordingWindowOpen() const { return m_isRecordingWindowOpen; }
    void setRecordingWindowOpen(bool open);
    QString recordingTitle() const { return m_recordingTitle; }
    void setRecordingTitle(const QString& title);
    QString recordingNotes() const { return m_recordingNotes; }
    void setRecordingNotes(const QString& notes);
    std::optional<QDateTime> recordingStartedAt() const { return m_recordingStartedAt; }
    std::optional<QString> recordingPublicRef() const { return m_recordingPublicRef; }
    // Why the running recording captures no audio; nothing while it does.
    std::optional<QString> recordingError() const { return m_recordingError; }
    std::optional<MeetingAudioRecorder::Result> lastRecordedAudio() const { return m_lastRecordedAudio; }
    bool isPausedForSleep() const { return m_isPausedForSleep; }
    std::optional<QDateTime> resumedAfterSleepAt() const { return m_resumedAfterSleepAt; }
    bool isScreenRecording() const;
    const QList<LiveBubble>& liveBubbles() const { return m_bubbles.bubbles(); }
    // A demonstration store's scripted transcript, unfolding with the recording's seconds; empty
    // for a real store or while nothing records.
    QList<LiveTranscriptLine> liveLines() const;
    bool isLiveTranscriptComplete() const;
    // How many scripted lines show after `seconds`: one from 6 s on, one more every 4 s.
    static qsizetype scriptedLineCount(int seconds);
    const QHash<QString, QList<ChatMessage>>& chats() const { return m_chats; }
    const QSet<QString>& typingIn() const { return m_typingIn; }
    const QList<ChatMessage>& liveChat() const { return m_liveChat; }
    bool isLiveAnswering() const { return m_isLiveAnswering; }
    const QList<PendingMeetingUpload>& pendingUploads() const { return m_pendingUploads; }
    bool isRetryingUploads() const { return m_isRetryingUploads; }
    const QHash<QString, MeetingUploadProgress>& uploadProgress() const { return m_uploadProgress; }
    const QSet<QString>& activeUploads() const { return m_activeUploads; }
    const QHash<QString, QString>& uploadErrors() const { return m_uploadErrors; }
    // Meetings whose notes or task marks the server has not taken yet.
    const QSet<QString>& unsavedMeetings() const { return m_unsavedMeetings; }
    bool isOnline() const { return m_isOnline; }
    std::optional<QString> requestedMeetingID() const { return m_requestedMeetingID; }
    bool isMock() const { return m_isMock; }
    bool hasUploadQueue() const { return m_uploadQueue != nullptr; }

    // The recording's folder under the meetings folder: a new upper-case UUID.
    static QString newRecordingFolder();

    // Test seams: the waits of the clock and the processing watch, and the live sessions' event entry.
    void setWatchInterval(std::chrono::milliseconds interval) { m_watchInterval = interval; }
    void setClockInterval(std::chrono::milliseconds interval) { m_clock.setInterval(interval); }
    void handleLive(const MeetingLiveEvent& event, bool isMe);

signals:
    void meetingsChanged(const QList<Meeting>& meetings);
    void isLoadingChanged(bool loading);
    void errorMessageChanged(const std::optional<QString>& message);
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
    void chatsChanged(const QHash<QString, QList<ChatMessage>>& chats);
    void typingInChanged(const QSet<QString>& typingIn);
    void liveChatChanged(const QList<ChatMessage>& chat);
    void isLiveAnsweringChanged(bool answering);
    void pendingUploadsChanged(const QList<PendingMeetingUpload>& pending);
    void isRetryingUploadsChanged(bool retrying);
    void uploadProgressChanged(const QHash<QString, MeetingUploadProgress>& progress);
    void activeUploadsChanged(const QSet<QString>& active);
    void uploadErrorsChanged(const QHash<QString, QString>& errors);
    void unsavedMeetingsChanged(const QSet<QString>& meetings);
    void isOnlineChanged(bool online);
    void requestedMeetingIDChanged(const std::optional<QString>& id);
    // A stopped recording is safe: its manifest is written, or it had nothing to keep locally.
    void recordingSaved();

private:
    struct Snapshot;
    struct PendingSave;

    // Setters of the published state.
    void setMeetings(QList<Meeting> meetings);
    void setLoading(bool loading);
    void setErrorMessage(std::optional<QString> message);
    void setRecordingSeconds(std::optional<int> seconds);
    void setRecordingStartedAt(std::optional<QDateTime> startedAt);
    void setRecordingPublicRef(std::optional<QString> ref);
    void setRecordingError(std::optional<QString> error);
    void setPausedForSleep(bool paused);
    void setLiveChat(QList<ChatMessage> chat);
    void setLiveAnswering(bool answering);
    void setChats(QHash<QString, QList<ChatMessage>> chats);
    void setTypingIn(QSet<QString> typingIn);
    void setActiveUploads(QSet<QString> active);
    void setUploadErrors(QHash<QString, QString> errors);
    void setUploadProgress(QHash<QString, MeetingUploadProgress> progress);
    void setUnsavedMeetings(QSet<QString> meetings);
    void setRequestedMeetingID(std::optional<QString> id);
    void replaceMeeting(const Meeting& fresh);
    void putFirst(const Meeting& meeting);

    // Recording.
    void resetLiveState();
    void startAudio(const QString& mixPath);
    void startLiveSessions();
    std::unique_ptr<MeetingLiveSession> makeLiveSession(const QString& channel, bool isMe);
    void tick();
    void observeSleep();
    void stopObservingSleep();
    void pauseForSleep();
    void resumeAfterSleep();
    void notifyResumed();
    void beginIndicator();
    Snapshot takeSnapshot(int seconds);
    void showUploadingCard(const QString& ref, const QString& title, const QString& notes, int seconds);
    QCoro::Task<> finishRecording(std::shared_ptr<Snapshot> snapshot);
    void settleRecording();
    static Result<QString, PrivateFile::Error>
    saveManifest(const Snapshot& snapshot, const QList<MeetingScreenRecorder::Result>& videos);
    void reportUnsavedRecording(const Snapshot& snapshot, const PrivateFile::Error& error);
    QCoro::Task<> uploadRecording(std::shared_ptr<Snapshot> snapshot, QString folder);
    QCoro::Task<> handOver(std::shared_ptr<Snapshot> snapshot, QList<MeetingScreenRecorder::Result> videos);
    QCoro::Task<> followUpUpload(QString folder, QString localID);
    void applyLiveText(const QString& text, bool isMe);
    QString liveContext() const;

    void setNetworkOnline(bool online);

    // Uploads, watches, saves and links.
    void applyUploadProgress(const QString& ref, const std::optional<MeetingUploadProgress>& progress,
                             qint64 seq);
    void dropUploads(const QString& ref);
    void markActive(const QString& localID, bool active);
    void setUploadError(const QString& localID, const std::optional<QString>& error);
    void watchProcessing(const QString& ref);
    QCoro::Task<> pollProcessing(QString ref);
    QCoro::Task<> sendSaves(QString meetingID);
    void consumePendingSharedLink();
    QCoro::Task<> openSharedLink(QString token);

    std::shared_ptr<SecretaryProviding> m_provider;
    AccessTokenProvider m_getToken;
    MeetingCaptureKit m_capture;
    QPointer<MeetingIndicator> m_indicator;
    QPointer<DesktopNotifier> m_notifier;
    QPointer<Clipboard> m_clipboard;
    QPointer<SystemSleepMonitor> m_sleepMonitor;
    std::function<std::optional<QString>()> m_takePendingSharedToken;
    QPointer<MeetingMediaCache> m_mediaCache;
    const bool m_isMock;
    std::unique_ptr<MeetingUploadQueue> m_uploadQueue;
    std::unique_ptr<NetworkPathSource> m_networkPath;

    QList<Meeting> m_meetings;
    bool m_isLoading = false;
    bool m_loaded = false;
    std::optional<QString> m_errorMessage;

    std::optional<int> m_recordingSeconds;
    bool m_isRecordingWindowOpen = false;
    QString m_recordingTitle;
    QString m_recordingNotes;
    std::optional<QDateTime> m_recordingStartedAt;
    std::optional<QString> m_recordingPublicRef;
    std::optional<QString> m_recordingError;
    std::optional<MeetingAudioRecorder::Result> m_lastRecordedAudio;
    bool m_isPausedForSleep = false;
    std::optional<QDateTime> m_resumedAfterSleepAt;
    std::optional<QString> m_recordingDirectory;
    // Each recording takes a new ticket: finishing tasks and live answers of an earlier one write
    // nothing into the state of a later one.
    Generation m_recordingGeneration;
    std::unique_ptr<MeetingAudioRecorder> m_audioRecorder;
    std::unique_ptr<MeetingScreenRecorder> m_screenRecorder;
    std::unique_ptr<MeetingLiveSession> m_micLive;
    std::unique_ptr<MeetingLiveSession> m_systemLive;
    bool m_systemLiveStarted = false;
    QTimer m_clock;
    QList<QMetaObject::Connection> m_sleepConnections;
    LiveTranscriptBubbles m_bubbles;
    int m_finishingRecordings = 0;

    QHash<QString, QList<ChatMessage>> m_chats;
    QSet<QString> m_typingIn;
    QList<ChatMessage> m_liveChat;
    bool m_isLiveAnswering = false;

    QList<PendingMeetingUpload> m_pendingUploads;
    bool m_isRetryingUploads = false;
    QHash<QString, MeetingUploadProgress> m_uploadProgress;
    QHash<QString, qint64> m_uploadProgressSeq;
    QSet<QString> m_activeUploads;
    QHash<QString, QString> m_uploadErrors;
    std::chrono::milliseconds m_watchInterval = kWatchInterval;

    QHash<QString, std::shared_ptr<PendingSave>> m_saves;
    QSet<QString> m_unsavedMeetings;

    bool m_isOnline = true;
    std::optional<QString> m_requestedMeetingID;
};
