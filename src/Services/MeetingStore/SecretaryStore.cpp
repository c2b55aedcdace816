/*
 * Builds the components of the meeting store, connects them and passes the screens' calls on to
 * them. State and failures come back by signal: forwardSignals() republishes the components'
 * changes as the store's own and turns their failures into the one error message. The store's own
 * logic is small: loading also restarts stalled uploads, sign-out waits for the finisher's count
 * to reach zero, and a waiting share token is taken and opened. Members are built in the order of
 * the header, since later components hold references to earlier ones.
 */
#include "Services/MeetingStore/SecretaryStore.h"

#include "Core/Base/AssignAndEmit.h"
#include "Core/NotificationCenter.h"
#include "Platform/MemoryRelease.h"
#include "Services/MeetingStore/SecretaryStoreLog.h"
#include "Services/MeetingUpload/MeetingUploadQueue.h"

#include <QCoroSignal>

// Defined once here; RecordingFinisher.cpp logs to the same category.
KESTRO_LOGGING_CATEGORY(lcSecretaryStore, "SecretaryStore")

namespace {

// A store that follows the real service: not a demonstration, and with a token source.
bool followsService(const SecretaryStore::Collaborators& c)
{
    return !c.isMock && c.getToken;
}

// Moves the capture kit out, so it can be called only once for a set of collaborators. getToken is
// copied instead, because the constructor calls followsService() again afterwards and a moved-from
// function could read as no token source.
MeetingRecordingControl::Collaborators recordingCollaborators(SecretaryStore::Collaborators& c)
{
    return {std::move(c.capture), c.getToken, c.indicator, c.notifier, c.sleepMonitor, c.isMock};
}

} // namespace

// The order of the members in the header decides the order of construction, whatever this list
// says. m_finisher needs m_list and m_uploads, m_recording needs m_finisher, and m_chats needs
// m_recording; destruction runs backwards, so each component goes before those it refers to. A
// store that does not follow the service passes an empty queue factory and no network source to
// the uploads.
SecretaryStore::SecretaryStore(Collaborators collaborators, QObject* parent)
    : QObject(parent), m_provider(collaborators.provider),
      m_takePendingSharedToken(std::move(collaborators.takePendingSharedToken)),
      m_isMock(collaborators.isMock),
      m_list(collaborators.provider, collaborators.mediaCache, collaborators.isMock),
      m_uploads(followsService(collaborators) ? collaborators.makeUploadQueue : UploadQueueFactory(),
                followsService(collaborators) ? std::move(collaborators.networkPath) : nullptr, m_list),
      m_finisher(collaborators.provider, m_list, m_uploads, collaborators.isMock),
      m_recording(recordingCollaborators(collaborators), m_finisher),
      m_chats(collaborators.provider, m_recording, collaborators.isMock),
      m_edits(collaborators.provider, m_list, m_uploads, collaborators.mediaCache, collaborators.isMock),
      m_shareLinks(collaborators.provider, m_list, collaborators.clipboard)
{
    // Connected before the pending link is opened below, so that a failure raised there already
    // becomes the store's message.
    forwardSignals();
    releaseMemoryAfterMeetings(collaborators.memory);
    // A mock store or one without a token source stops here: it neither listens for shared links
    // nor takes a waiting token. The signals and the memory release above apply to it as well.
    if (!followsService(collaborators)) {
        return;
    }
    if (collaborators.notifications) {
        collaborators.notifications->addObserver(
            QLatin1String(NotificationCenter::openSharedMeeting), this,
            [this](const NotificationCenter::Notification& notification) {
                // The notification's string only shows that it is of the expected kind; the token
                // itself comes from m_takePendingSharedToken.
                if (notification.object.typeId() == QMetaType::QString) {
                    consumePendingSharedLink();
                }
            });
    }
    // Picks up a token that was left before the observer was registered and whose notification
    // this store therefore missed.
    consumePendingSharedLink();
}

SecretaryStore::~SecretaryStore() = default;

// A recording's buffers, encoders and uploads free tens of megabytes the C library would otherwise
// keep: they go back once the recording is saved and once the last upload run has ended.
void SecretaryStore::releaseMemoryAfterMeetings(MemoryRelease* memory)
{
    if (!memory) {
        return;
    }
    // The lambda keeps the bare pointer, so the MemoryRelease must stay valid as long as the store
    // lives. The connections end with the store.
    connect(&m_finisher, &RecordingFinisher::recordingSaved, this,
            [memory] { memory->releaseFreedMemory(); });
    connect(&m_uploads, &MeetingUploadTracker::activeChanged, this, [memory](const QSet<QString>& active) {
        // Waits for the last upload: a change from two active uploads to one releases nothing, the
        // change to none does.
        if (active.isEmpty()) {
            memory->releaseFreedMemory();
        }
    });
}

// Every component's state is the store's: its changes go out as the store's signals, and a component's
// failure becomes the store's message.
void SecretaryStore::forwardSignals()
{
    connect(&m_list, &MeetingList::meetingsChanged, this, &SecretaryStore::meetingsChanged);
    connect(&m_list, &MeetingList::isLoadingChanged, this, &SecretaryStore::isLoadingChanged);
    // A finished load takes away the message of an earlier failure, whichever component it came
    // from.
    connect(&m_list, &MeetingList::loaded, this, [this] { setErrorMessage(std::nullopt); });

    // finishForSignOut() waits for the store's signal, not the finisher's, so it depends on this
    // connection.
    connect(&m_finisher, &RecordingFinisher::recordingSaved, this, &SecretaryStore::recordingSaved);

    connect(&m_chats, &MeetingChats::chatsChanged, this, &SecretaryStore::chatsChanged);
    connect(&m_chats, &MeetingChats::typingInChanged, this, &SecretaryStore::typingInChanged);
    connect(&m_chats, &MeetingChats::liveChatChanged, this, &SecretaryStore::liveChatChanged);
    connect(&m_chats, &MeetingChats::isLiveAnsweringChanged, this, &SecretaryStore::isLiveAnsweringChanged);

    connect(&m_uploads, &MeetingUploadTracker::pendingChanged, this, &SecretaryStore::pendingUploadsChanged);
    connect(&m_uploads, &MeetingUploadTracker::isRetryingChanged, this,
            &SecretaryStore::isRetryingUploadsChanged);
    connect(&m_uploads, &MeetingUploadTracker::progressChanged, this, &SecretaryStore::uploadProgressChanged);
    connect(&m_uploads, &MeetingUploadTracker::activeChanged, this, &SecretaryStore::activeUploadsChanged);
    connect(&m_uploads, &MeetingUploadTracker::errorsChanged, this, &SecretaryStore::uploadErrorsChanged);
    connect(&m_uploads, &MeetingUploadTracker::isOnlineChanged, this, &SecretaryStore::isOnlineChanged);

    connect(&m_edits, &MeetingEdits::unsavedMeetingsChanged, this, &SecretaryStore::unsavedMeetingsChanged);
    connect(&m_shareLinks, &MeetingShareLinks::requestedMeetingIDChanged, this,
            &SecretaryStore::requestedMeetingIDChanged);

    // Six components share the one message, so a later failure replaces an earlier one.
    // MeetingChats is not among them. Of MeetingRecordingControl only the failure is taken, as its
    // changes are read from recording() directly.
    const auto showFailure = [this](const QString& message) { setErrorMessage(message); };
    connect(&m_list, &MeetingList::failed, this, showFailure);
    connect(&m_recording, &MeetingRecordingControl::failed, this, showFailure);
    connect(&m_finisher, &RecordingFinisher::failed, this, showFailure);
    connect(&m_uploads, &MeetingUploadTracker::failed, this, showFailure);
    connect(&m_edits, &MeetingEdits::failed, this, showFailure);
    connect(&m_shareLinks, &MeetingShareLinks::failed, this, showFailure);
}

// An empty value clears the message and is not logged.
void SecretaryStore::setErrorMessage(std::optional<QString> message)
{
    if (message) {
        qCInfo(lcSecretaryStore) << "failure shown:" << *message;
    }
    assignAndEmit(this, m_errorMessage, std::move(message), &SecretaryStore::errorMessageChanged);
}

// ---- Loading ----

QCoro::Task<> SecretaryStore::load()
{
    if (!m_provider) {
        co_return;
    }
    // Refreshed first, so that the check for stalled uploads goes by the current state and not by
    // that of the previous load.
    m_uploads.refreshPending();
    if (!m_uploads.stalled().isEmpty()) {
        // The task is deliberately not awaited: the uploads run on beside the list, which would
        // otherwise appear only after they had ended.
        m_uploads.retry();
    }
    co_await m_list.load();
}

// Goes by the list's own flag, so calls keep loading until a load has marked the list as loaded.
QCoro::Task<> SecretaryStore::loadIfNeeded()
{
    if (m_list.isLoaded()) {
        co_return;
    }
    co_await load();
}

std::optional<Meeting> SecretaryStore::meeting(const QString& id) const
{
    return m_list.meeting(id);
}

// Not a coroutine itself: it returns the component's task for the caller to await. The id comes by
// value and is moved on, since a reference could dangle once a task is suspended; the other
// forwarding methods that return a task do the same with their arguments.
QCoro::Task<MeetingPlayback> SecretaryStore::playback(QString meetingID)
{
    return m_list.playback(std::move(meetingID));
}

// ---- Recording ----

QString SecretaryStore::newRecordingFolder()
{
    return MeetingRecordingControl::newRecordingFolder();
}

void SecretaryStore::recordButtonTapped()
{
    m_recording.recordButtonTapped();
}

void SecretaryStore::startRecording(const std::optional<Meeting>& continuing)
{
    m_recording.startRecording(continuing);
}

void SecretaryStore::continueRecording(const Meeting& meeting)
{
    m_recording.continueRecording(meeting);
}

void SecretaryStore::toggleScreenRecording()
{
    m_recording.toggleScreenRecording();
}

void SecretaryStore::stopRecording()
{
    m_recording.stopRecording();
}

QCoro::Task<> SecretaryStore::finishForSignOut()
{
    QPointer self(this);
    // RecordingFinisher::finish() raises its count before it returns, so a recording handed over
    // during this call is already seen by the loop. One of zero seconds is not counted and causes
    // no wait.
    stopRecording();
    // The signal comes once for each recording, and an earlier one may still be finishing: with
    // two, the first signal brings the count to 1 and the loop waits again, the second ends it.
    // The pointer is tested first because m_finisher goes with the store.
    while (self && m_finisher.finishing() > 0) {
        co_await qCoro(this, &SecretaryStore::recordingSaved);
    }
}

void SecretaryStore::setRecordingWindowOpen(bool open)
{
    m_recording.setRecordingWindowOpen(open);
}

void SecretaryStore::setRecordingTitle(const QString& title)
{
    m_recording.setRecordingTitle(title);
}

void SecretaryStore::setRecordingNotes(const QString& notes)
{
    m_recording.setRecordingNotes(notes);
}

void SecretaryStore::handleLive(const MeetingLiveEvent& event, bool isMe)
{
    m_recording.handleLive(event, isMe);
}

// ---- Uploads ----

void SecretaryStore::refreshPendingUploads()
{
    m_uploads.refreshPending();
}

QList<PendingMeetingUpload> SecretaryStore::stalledUploads() const
{
    return m_uploads.stalled();
}

bool SecretaryStore::isUploadStalled(const QString& ref) const
{
    return m_uploads.isStalled(ref);
}

// Unlike the retry that load() starts, this one can be awaited by the caller.
QCoro::Task<> SecretaryStore::retryUploads()
{
    return m_uploads.retry();
}

// ---- Edits, chats and share links ----

QCoro::Task<> SecretaryStore::deleteMeeting(Meeting meeting)
{
    return m_edits.deleteMeeting(std::move(meeting));
}

QCoro::Task<> SecretaryStore::generateReport(QString meetingID)
{
    return m_edits.generateReport(std::move(meetingID));
}

// There is nothing to await: a failure that MeetingEdits reports arrives as the store's error
// message, and unsavedMeetings() tells which meetings still have changes to send. updateNotes()
// works the same way.
void SecretaryStore::toggleTask(const QString& meetingID, const QString& taskID)
{
    m_edits.toggleTask(meetingID, taskID);
}

void SecretaryStore::updateNotes(const QString& meetingID, const QString& notes)
{
    m_edits.updateNotes(meetingID, notes);
}

// MeetingChats has no failure signal connected to the store, so a question that fails does not set
// the error message from there.
QCoro::Task<> SecretaryStore::ask(QString question, std::optional<QString> meetingID)
{
    return m_chats.ask(std::move(question), std::move(meetingID));
}

void SecretaryStore::clearChat(const QString& meetingID)
{
    m_chats.clearChat(meetingID);
}

void SecretaryStore::vote(ChatMessage::Vote vote, const QUuid& messageID, const QString& meetingID)
{
    m_chats.vote(vote, messageID, meetingID);
}

QCoro::Task<> SecretaryStore::askDuringRecording(QString question)
{
    return m_chats.askDuringRecording(std::move(question));
}

void SecretaryStore::clearLiveChat()
{
    m_chats.clearLiveChat();
}

// Failures here and in copyShareLink() reach the screens through MeetingShareLinks::failed as the
// store's message.
QCoro::Task<> SecretaryStore::setShareLink(bool enabled, QString meetingID)
{
    return m_shareLinks.setShareLink(enabled, std::move(meetingID));
}

QCoro::Task<bool> SecretaryStore::copyShareLink(QString meetingID)
{
    return m_shareLinks.copyShareLink(std::move(meetingID));
}

void SecretaryStore::consumePendingSharedLink()
{
    if (!m_takePendingSharedToken) {
        return;
    }
    // Taking the token also clears it, so the constructor and a notification cannot both open the
    // same link: whichever comes second gets nothing and returns.
    const std::optional<QString> token = m_takePendingSharedToken();
    if (!token) {
        return;
    }
    m_shareLinks.openSharedLink(*token);
}
