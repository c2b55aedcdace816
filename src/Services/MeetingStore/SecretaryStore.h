#pragma once

#include "Core/Protocols/AccessTokenProviding.h"
#include "Models/Meetings/ChatMessage.h"
#include "Models/Meetings/LiveBubble.h"
#include "Models/Meetings/LiveTranscriptLine.h"
#include "Models/Meetings/Meeting.h"
#include "Models/Meetings/MeetingPlayback.h"
#include "Services/Meeting/MeetingAudioRecorder.h"
#include "Services/Meeting/MeetingLiveEvent.h"
#include "Services/MeetingStore/MeetingCaptureKit.h"
#include "Services/MeetingStore/MeetingChats.h"
#include "Services/MeetingStore/MeetingEdits.h"
#include "Services/MeetingStore/MeetingList.h"
#include "Services/MeetingStore/MeetingRecordingControl.h"
#include "Services/MeetingStore/MeetingShareLinks.h"
#include "Services/MeetingStore/MeetingUploadTracker.h"
#include "Services/MeetingStore/RecordingFinisher.h"
#include "Services/MeetingUpload/MeetingUploadProgress.h"
#include "Services/MeetingUpload/PendingMeetingUpload.h"
#include "Services/MeetingUpload/UploadMeter.h"
#include "Services/Network/NetworkPathSource.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clipboard;
class DesktopNotifier;
class MeetingIndicator;
class MeetingMediaCache;
class MeetingUploadQueue;
class MemoryRelease;
class NotificationCenter;
class SecretaryProviding;
class SystemSleepMonitor;

// The meeting secretary's state as every meeting screen reads it: the user's meetings (own and
// shared), the recording under way with its clock, live transcript and live questions, the chats
// about saved meetings, the uploads of finished recordings, the watch of meetings the server still
// processes, and share links. It is a facade over the components that do the work, each with one job:
// MeetingList (the list, playback, the processing watch), MeetingRecordingControl (the recording
// under way), RecordingFinisher (a stopped recording to its upload), MeetingUploadTracker (the
// upload queue and what the screens show of it), MeetingEdits, MeetingChats and MeetingShareLinks.
// It makes them, publishes their state as its own properties and signals, and keeps the one
// message the screens show for a failure. Main thread only.
//
// A recording that survives a quit is uploaded again at the next load.
class SecretaryStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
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
        // Given back what a meeting freed once its recording is saved and once no upload runs.
        MemoryRelease* memory = nullptr;
        bool isMock = false;
    };

    static constexpr std::chrono::milliseconds kClockTick = MeetingRecordingControl::kClockTick;
    static constexpr std::chrono::milliseconds kWatchInterval = MeetingList::kWatchInterval;
    static constexpr int kWatchPolls = MeetingList::kWatchPolls;

    explicit SecretaryStore(Collaborators collaborators, QObject* parent = nullptr);
    ~SecretaryStore() override;

    // Loading and lookup.
    QCoro::Task<> load();
    QCoro::Task<> loadIfNeeded();
    std::optional<Meeting> meeting(const QString& id) const;
    QCoro::Task<MeetingPlayback> playback(QString meetingID);

    // Recording. Its changes are the recording part's own signals.
    MeetingRecordingControl& recording() { return m_recording; }
    bool isRecording() const { return m_recording.isRecording(); }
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
    QList<ChatMessage> messages(const QString& meetingID) const { return m_chats.messages(meetingID); }
    QCoro::Task<> ask(QString question, std::optional<QString> meetingID);
    void clearChat(const QString& meetingID);
    void vote(ChatMessage::Vote vote, const QUuid& messageID, const QString& meetingID);
    QCoro::Task<> askDuringRecording(QString question);
    void clearLiveChat();

    // Share links.
    QCoro::Task<> setShareLink(bool enabled, QString meetingID);
    QCoro::Task<bool> copyShareLink(QString meetingID);
    void clearRequestedMeeting() { m_shareLinks.clearRequestedMeeting(); }

    // State.
    const QList<Meeting>& meetings() const { return m_list.meetings(); }
    bool isLoading() const { return m_list.isLoading(); }
    bool isLoaded() const { return m_list.isLoaded(); }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    std::optional<int> recordingSeconds() const { return m_recording.recordingSeconds(); }
    bool isRecordingWindowOpen() const { return m_recording.isRecordingWindowOpen(); }
    void setRecordingWindowOpen(bool open);
    QString recordingTitle() const { return m_recording.recordingTitle(); }
    void setRecordingTitle(const QString& title);
    QString recordingNotes() const { return m_recording.recordingNotes(); }
    void setRecordingNotes(const QString& notes);
    std::optional<QDateTime> recordingStartedAt() const { return m_recording.recordingStartedAt(); }
    std::optional<QString> recordingPublicRef() const { return m_recording.recordingPublicRef(); }
    // Why the running recording captures no audio; nothing while it does.
    std::optional<QString> recordingError() const { return m_recording.recordingError(); }
    std::optional<MeetingAudioRecorder::Result> lastRecordedAudio() const
    {
        return m_recording.lastRecordedAudio();
    }
    bool isPausedForSleep() const { return m_recording.isPausedForSleep(); }
    std::optional<QDateTime> resumedAfterSleepAt() const { return m_recording.resumedAfterSleepAt(); }
    bool isScreenRecording() const { return m_recording.isScreenRecording(); }
    const QList<LiveBubble>& liveBubbles() const { return m_recording.liveBubbles(); }
    // A demonstration store's scripted transcript, unfolding with the recording's seconds; empty
    // for a real store or while nothing records.
    QList<LiveTranscriptLine> liveLines() const { return m_recording.liveLines(); }
    bool isLiveTranscriptComplete() const { return m_recording.isLiveTranscriptComplete(); }
    // How many scripted lines show after `seconds`: one from 6 s on, one more every 4 s.
    static qsizetype scriptedLineCount(int seconds)
    {
        return MeetingRecordingControl::scriptedLineCount(seconds);
    }
    const QHash<QString, QList<ChatMessage>>& chats() const { return m_chats.chats(); }
    const QSet<QString>& typingIn() const { return m_chats.typingIn(); }
    const QList<ChatMessage>& liveChat() const { return m_chats.liveChat(); }
    bool isLiveAnswering() const { return m_chats.isLiveAnswering(); }
    const QList<PendingMeetingUpload>& pendingUploads() const { return m_uploads.pending(); }
    bool isRetryingUploads() const { return m_uploads.isRetrying(); }
    const QHash<QString, MeetingUploadProgress>& uploadProgress() const { return m_uploads.progress(); }
    const QSet<QString>& activeUploads() const { return m_uploads.active(); }
    const QHash<QString, QString>& uploadErrors() const { return m_uploads.errors(); }
    // Meetings whose notes or task marks the server has not taken yet.
    const QSet<QString>& unsavedMeetings() const { return m_edits.unsavedMeetings(); }
    bool isOnline() const { return m_uploads.isOnline(); }
    std::optional<QString> requestedMeetingID() const { return m_shareLinks.requestedMeetingID(); }
    bool isMock() const { return m_isMock; }
    bool hasUploadQueue() const { return m_uploads.hasQueue(); }

    // The recording's folder under the meetings folder: a new upper-case UUID.
    static QString newRecordingFolder();

    // Test seams: the waits of the clock and the processing watch, and the live sessions' event entry.
    void setWatchInterval(std::chrono::milliseconds interval) { m_list.setWatchInterval(interval); }
    void setClockInterval(std::chrono::milliseconds interval) { m_recording.setClockInterval(interval); }
    void handleLive(const MeetingLiveEvent& event, bool isMe);

signals:
    void meetingsChanged(const QList<Meeting>& meetings);
    void isLoadingChanged(bool loading);
    void errorMessageChanged(const std::optional<QString>& message);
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
    void forwardSignals();
    void releaseMemoryAfterMeetings(MemoryRelease* memory);
    void setErrorMessage(std::optional<QString> message);
    void consumePendingSharedLink();

    std::shared_ptr<SecretaryProviding> m_provider;
    std::function<std::optional<QString>()> m_takePendingSharedToken;
    const bool m_isMock;
    std::optional<QString> m_errorMessage;

    // In the order of their dependencies; each component refers only to the ones made before it.
    MeetingList m_list;
    MeetingUploadTracker m_uploads;
    RecordingFinisher m_finisher;
    MeetingRecordingControl m_recording;
    MeetingChats m_chats;
    MeetingEdits m_edits;
    MeetingShareLinks m_shareLinks;
};
