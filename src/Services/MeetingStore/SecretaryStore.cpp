#include "Services/MeetingStore/SecretaryStore.h"

#include "Core/Base/AssignAndEmit.h"
#include "Core/Base/LogCategory.h"
#include "Core/Base/PauseFor.h"
#include "Core/NotificationCenter.h"
#include "Platform/AudioInputDevice.h"
#include "Platform/Clipboard.h"
#include "Platform/DesktopNotifier.h"
#include "Platform/SystemSleepMonitor.h"
#include "Services/IndicatorControl/MeetingIndicator.h"
#include "Services/Meeting/MeetingLiveSession.h"
#include "Services/MeetingMedia/MeetingMediaCache.h"
#include "Services/MeetingUpload/MeetingUploadFolders.h"
#include "Services/MeetingUpload/MeetingUploadManifest.h"
#include "Services/MeetingUpload/MeetingUploadQueue.h"
#include "Services/Network/NetworkPathSource.h"
#include "Services/Secretary/SecretaryProviding.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <QCoroSignal>

KESTRO_LOGGING_CATEGORY(lcSecretaryStore, "SecretaryStore")

namespace {

const QString kUntitled = QStringLiteral("Без названия");
const QString kMixFileName = QStringLiteral("audio-0.m4a");

MeetingUploadManifest::File manifestFile(const QString& kind, const QString& path,
                                         std::optional<double> startOffset = std::nullopt)
{
    MeetingUploadManifest::File file;
    file.kind = kind;
    file.name = QFileInfo(path).fileName();
    file.startOffset = startOffset;
    return file;
}

} // namespace

// What a stop hands to its finishing task: everything of the recording that the task reads, so a
// recording started meanwhile never mixes with it.
struct SecretaryStore::Snapshot
{
    Generation::Ticket generation = 0;
    std::vector<std::unique_ptr<MeetingLiveSession>> sessions;
    std::unique_ptr<MeetingScreenRecorder> screenRecorder;
    std::optional<MeetingAudioRecorder::Result> audio;
    QString title;
    QString notes;
    int seconds = 0;
    std::shared_ptr<SecretaryProviding> provider;
    std::optional<QString> ref;
    QDateTime startedAt;
    // The store had an upload queue: the recording goes through a manifest.
    bool uploads = false;
};

// The saves of one meeting not yet taken by the server, sent one request at a time, latest value last.
struct SecretaryStore::PendingSave
{
    std::optional<QString> notes;
    QHash<QString, bool> tasks;
    bool sending = false;
    // Counts the edits, so that a refusal answered after a newer edit does not hold that edit back.
    int edits = 0;
};

SecretaryStore::SecretaryStore(Collaborators collaborators, QObject* parent)
    : QObject(parent), m_provider(std::move(collaborators.provider)),
      m_getToken(std::move(collaborators.getToken)), m_capture(std::move(collaborators.capture)),
      m_indicator(collaborators.indicator), m_notifier(collaborators.notifier),
      m_clipboard(collaborators.clipboard), m_sleepMonitor(collaborators.sleepMonitor),
      m_takePendingSharedToken(std::move(collaborators.takePendingSharedToken)),
      m_mediaCache(collaborators.mediaCache), m_isMock(collaborators.isMock)
{
    m_clock.setInterval(kClockTick);
    connect(&m_clock, &QTimer::timeout, this, &SecretaryStore::tick);
    if (m_isMock || !m_getToken) {
        return;
    }
    if (collaborators.makeUploadQueue) {
        // The queue reports on its own thread; each report is handed to the main thread.
        m_uploadQueue = collaborators.makeUploadQueue(
            [this](const QString& ref, std::optional<MeetingUploadProgress> progress, qint64 seq) {
                QMetaObject::invokeMethod(
                    this, [this, ref, progress, seq] { applyUploadProgress(ref, progress, seq); },
                    Qt::QueuedConnection);
            });
    }
    if (collaborators.notifications) {
        collaborators.notifications->addObserver(
            QLatin1String(NotificationCenter::openSharedMeeting), this,
            [this](const NotificationCenter::Notification& notification) {
                if (notification.object.typeId() == QMetaType::QString) {
                    consumePendingSharedLink();
                }
            });
    }
    consumePendingSharedLink();
    m_networkPath = std::move(collaborators.networkPath);
    if (m_networkPath) {
        connect(m_networkPath.get(), &NetworkPathSource::pathUpdated, this,
                &SecretaryStore::setNetworkOnline);
        m_networkPath->start();
    }
}

SecretaryStore::~SecretaryStore()
{
    // The recorder's callbacks point at the live sessions; the queue's at this store.
    m_audioRecorder.reset();
    m_uploadQueue.reset();
}

// ---- Published state ----

void SecretaryStore::setMeetings(QList<Meeting> meetings)
{
    assignAndEmit(this, m_meetings, std::move(meetings), &SecretaryStore::meetingsChanged);
}

void SecretaryStore::setLoading(bool loading)
{
    assignAndEmit(this, m_isLoading, loading, &SecretaryStore::isLoadingChanged);
}

void SecretaryStore::setErrorMessage(std::optional<QString> message)
{
    if (message) {
        qCInfo(lcSecretaryStore) << "failure shown:" << *message;
    }
    assignAndEmit(this, m_errorMessage, std::move(message), &SecretaryStore::errorMessageChanged);
}

void SecretaryStore::setRecordingSeconds(std::optional<int> seconds)
{
    assignAndEmit(this, m_recordingSeconds, seconds, &SecretaryStore::recordingSecondsChanged);
}

void SecretaryStore::setRecordingWindowOpen(bool open)
{
    assignAndEmit(this, m_isRecordingWindowOpen, open, &SecretaryStore::isRecordingWindowOpenChanged);
}

void SecretaryStore::setRecordingTitle(const QString& title)
{
    assignAndEmit(this, m_recordingTitle, title, &SecretaryStore::recordingTitleChanged);
}

void SecretaryStore::setRecordingNotes(const QString& notes)
{
    assignAndEmit(this, m_recordingNotes, notes, &SecretaryStore::recordingNotesChanged);
}

void SecretaryStore::setRecordingStartedAt(std::optional<QDateTime> startedAt)
{
    assignAndEmit(this, m_recordingStartedAt, std::move(startedAt),
                  &SecretaryStore::recordingStartedAtChanged);
}

void SecretaryStore::setRecordingPublicRef(std::optional<QString> ref)
{
    assignAndEmit(this, m_recordingPublicRef, std::move(ref), &SecretaryStore::recordingPublicRefChanged);
}

void SecretaryStore::setRecordingError(std::optional<QString> error)
{
    assignAndEmit(this, m_recordingError, std::move(error), &SecretaryStore::recordingErrorChanged);
}

void SecretaryStore::setPausedForSleep(bool paused)
{
    assignAndEmit(this, m_isPausedForSleep, paused, &SecretaryStore::isPausedForSleepChanged);
}

void SecretaryStore::setLiveChat(QList<ChatMessage> chat)
{
    assignAndEmit(this, m_liveChat, std::move(chat), &SecretaryStore::liveChatChanged);
}

void SecretaryStore::setLiveAnswering(bool answering)
{
    assignAndEmit(this, m_isLiveAnswering, answering, &SecretaryStore::isLiveAnsweringChanged);
}

void SecretaryStore::setChats(QHash<QString, QList<ChatMessage>> chats)
{
    assignAndEmit(this, m_chats, std::move(chats), &SecretaryStore::chatsChanged);
}

void SecretaryStore::setTypingIn(QSet<QString> typingIn)
{
    assignAndEmit(this, m_typingIn, std::move(typingIn), &SecretaryStore::typingInChanged);
}

void SecretaryStore::setActiveUploads(QSet<QString> active)
{
    assignAndEmit(this, m_activeUploads, std::move(active), &SecretaryStore::activeUploadsChanged);
}

void SecretaryStore::setUploadErrors(QHash<QString, QString> errors)
{
    assignAndEmit(this, m_uploadErrors, std::move(errors), &SecretaryStore::uploadErrorsChanged);
}

void SecretaryStore::setUploadProgress(QHash<QString, MeetingUploadProgress> progress)
{
    assignAndEmit(this, m_uploadProgress, std::move(progress), &SecretaryStore::uploadProgressChanged);
}

void SecretaryStore::setUnsavedMeetings(QSet<QString> meetings)
{
    assignAndEmit(this, m_unsavedMeetings, std::move(meetings), &SecretaryStore::unsavedMeetingsChanged);
}

void SecretaryStore::setRequestedMeetingID(std::optional<QString> id)
{
    assignAndEmit(this, m_requestedMeetingID, std::move(id), &SecretaryStore::requestedMeetingIDChanged);
}

void SecretaryStore::replaceMeeting(const Meeting& fresh)
{
    QList<Meeting> meetings = m_meetings;
    const auto found = std::find_if(meetings.begin(), meetings.end(),
                                    [&fresh](const Meeting& meeting) { return meeting.id == fresh.id; });
    if (found == meetings.end()) {
        return;
    }
    *found = fresh;
    setMeetings(std::move(meetings));
}

void SecretaryStore::putFirst(const Meeting& meeting)
{
    QList<Meeting> meetings = m_meetings;
    meetings.removeIf([&meeting](const Meeting& other) { return other.id == meeting.id; });
    meetings.prepend(meeting);
    setMeetings(std::move(meetings));
}

bool SecretaryStore::isScreenRecording() const
{
    return m_screenRecorder && m_screenRecorder->isRecording();
}

// ---- Loading ----

QCoro::Task<> SecretaryStore::load()
{
    if (!m_provider) {
        co_return;
    }
    QPointer self(this);
    std::shared_ptr<SecretaryProviding> provider = m_provider;
    setLoading(true);
    refreshPendingUploads();
    if (!stalledUploads().isEmpty()) {
        retryUploads();
    }
    auto answer = co_await provider->meetings();
    if (!self) {
        co_return;
    }
    if (!answer) {
        setErrorMessage(tr("Не удалось загрузить встречи"));
        setLoading(false);
        co_return;
    }
    setMeetings(std::move(*answer));
    setErrorMessage(std::nullopt);
    m_loaded = true;
    setLoading(false);
}

QCoro::Task<> SecretaryStore::loadIfNeeded()
{
    if (m_loaded) {
        co_return;
    }
    co_await load();
}

std::optional<Meeting> SecretaryStore::meeting(const QString& id) const
{
    for (const Meeting& meeting : m_meetings) {
        if (meeting.id == id) {
            return meeting;
        }
    }
    return std::nullopt;
}

QCoro::Task<MeetingPlayback> SecretaryStore::playback(QString meetingID)
{
    if (!m_provider) {
        co_return MeetingPlayback{};
    }
    QPointer self(this);
    std::shared_ptr<SecretaryProviding> provider = m_provider;
    auto answer = co_await provider->playback(meetingID);
    if (!self || m_isMock || !m_mediaCache) {
        co_return answer ? *answer : MeetingPlayback{};
    }
    // The parts already on this machine play from there; without the server, whatever the cache
    // holds of the meeting plays.
    if (!answer) {
        co_return m_mediaCache->offlinePlayback(meetingID).value_or(MeetingPlayback{});
    }
    co_return m_mediaCache->resolve(*answer, meetingID);
}

void SecretaryStore::setNetworkOnline(bool online)
{
    assignAndEmit(this, m_isOnline, online, &SecretaryStore::isOnlineChanged);
    if (online && !stalledUploads().isEmpty()) {
        retryUploads();
    }
}

// ---- Starting a recording ----

QString SecretaryStore::newRecordingFolder()
{
    return MeetingUploadFolders::directory(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

void SecretaryStore::recordButtonTapped()
{
    if (!isRecording()) {
        startRecording();
        return;
    }
    if (m_isRecordingWindowOpen) {
        stopRecording();
        return;
    }
    setRecordingWindowOpen(true);
}

void SecretaryStore::continueRecording(const Meeting& meeting)
{
    if (isRecording()) {
        recordButtonTapped();
        return;
    }
    startRecording(meeting);
}

void SecretaryStore::startRecording(const std::optional<Meeting>& continuing)
{
    if (isRecording()) {
        return;
    }
    const QString title = continuing ? continuing->title : QString();
    setRecordingTitle(title == kUntitled ? QString() : title);
    setRecordingNotes(continuing ? continuing->myNotes : QString());
    setRecordingStartedAt(QDateTime::currentDateTime());
    setRecordingSeconds(0);
    m_recordingGeneration.next();
    setLiveAnswering(false);
    if (!m_isMock) {
        resetLiveState();
        setRecordingPublicRef(continuing ? std::optional<QString>(continuing->id) : std::nullopt);
        const QString folder = newRecordingFolder();
        m_recordingDirectory = folder;
        startAudio(folder + QLatin1Char('/') + kMixFileName);
        if (m_capture.canRecordScreen()) {
            m_screenRecorder = std::make_unique<MeetingScreenRecorder>(*m_capture.picker, *m_capture.screens,
                                                                       *m_capture.encoders);
            m_screenRecorder->setOnStateChange([this](bool recording) {
                if (m_indicator) {
                    m_indicator->setScreenRecording(recording);
                }
                emit isScreenRecordingChanged(recording);
            });
        }
        startLiveSessions();
    }
    qCInfo(lcSecretaryStore) << "recording started" << (continuing ? "continuing a meeting" : "");
    setRecordingWindowOpen(true);
    beginIndicator();
    m_clock.start();
    observeSleep();
}

void SecretaryStore::resetLiveState()
{
    m_bubbles.clear();
    emit liveBubblesChanged(m_bubbles.bubbles());
    m_systemLiveStarted = false;
    setLiveChat({});
}

void SecretaryStore::startAudio(const QString& mixPath)
{
    setRecordingError(std::nullopt);
    if (!m_capture.canRecordAudio()) {
        setRecordingError(tr("Запись звука недоступна: нет микрофона"));
        setErrorMessage(m_recordingError);
        return;
    }
    std::unique_ptr<AudioInputDevice> system =
        m_capture.makeSystemAudio ? m_capture.makeSystemAudio() : nullptr;
    auto recorder = std::make_unique<MeetingAudioRecorder>(m_capture.makeMicrophone(), std::move(system),
                                                           *m_capture.files);
    recorder->setOnLevel([this](float level) {
        QMetaObject::invokeMethod(
            this,
            [this, level] {
                if (m_indicator) {
                    m_indicator->setLevel(level);
                }
            },
            Qt::QueuedConnection);
    });
    recorder->setOnFailure([this](const MeetingRecorderError& error) {
        const QString description = error.description();
        QMetaObject::invokeMethod(
            this, [this, description] { setRecordingError(description); }, Qt::QueuedConnection);
    });
    const auto started = recorder->start(mixPath);
    if (!started) {
        qCWarning(lcSecretaryStore) << "the meeting's audio did not start";
        setRecordingError(started.error().description());
        setErrorMessage(m_recordingError);
        return;
    }
    m_audioRecorder = std::move(recorder);
}

void SecretaryStore::startLiveSessions()
{
    if (!m_getToken || !m_audioRecorder) {
        return;
    }
    m_micLive = makeLiveSession(QStringLiteral("mic"), true);
    MeetingLiveSession* mic = m_micLive.get();
    m_audioRecorder->setOnMicPCM16([mic](const QByteArray& chunk) { mic->send(chunk); });
    m_micLive->start(std::nullopt, m_recordingPublicRef);
    if (!m_audioRecorder->hasSystemAudio()) {
        return;
    }
    m_systemLive = makeLiveSession(QStringLiteral("system"), false);
    MeetingLiveSession* system = m_systemLive.get();
    m_audioRecorder->setOnSystemPCM16([system](const QByteArray& chunk) { system->send(chunk); });
}

std::unique_ptr<MeetingLiveSession> SecretaryStore::makeLiveSession(const QString& channel, bool isMe)
{
    const Generation::Ticket ticket = m_recordingGeneration.current();
    QPointer self(this);
    auto onEvent = [self, ticket, isMe](const MeetingLiveEvent& event) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, ticket, isMe, event] {
                if (self && self->m_recordingGeneration.isCurrent(ticket)) {
                    self->handleLive(event, isMe);
                }
            },
            Qt::QueuedConnection);
    };
    return std::make_unique<MeetingLiveSession>(channel, m_capture.wsBaseURL, m_getToken, std::move(onEvent));
}

void SecretaryStore::beginIndicator()
{
    if (!m_indicator) {
        return;
    }
    QPointer self(this);
    m_indicator->begin(
        [self] {
            if (self) {
                self->stopRecording();
            }
        },
        [self] {
            if (self) {
                self->toggleScreenRecording();
            }
        });
}

void SecretaryStore::tick()
{
    if (!m_recordingSeconds || m_isPausedForSleep) {
        return;
    }
    setRecordingSeconds(*m_recordingSeconds + 1);
}

void SecretaryStore::toggleScreenRecording()
{
    if (!isRecording() || !m_screenRecorder || !m_recordingDirectory) {
        return;
    }
    m_screenRecorder->toggle(*m_recordingDirectory,
                             m_recordingStartedAt.value_or(QDateTime::currentDateTime()));
}

// ---- Sleep ----

void SecretaryStore::observeSleep()
{
    stopObservingSleep();
    if (!m_sleepMonitor) {
        return;
    }
    m_sleepConnections = {
        connect(m_sleepMonitor, &SystemSleepMonitor::willSleep, this, &SecretaryStore::pauseForSleep),
        connect(m_sleepMonitor, &SystemSleepMonitor::didWake, this, &SecretaryStore::resumeAfterSleep),
    };
}

void SecretaryStore::stopObservingSleep()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_sleepConnections)) {
        disconnect(connection);
    }
    m_sleepConnections.clear();
    setPausedForSleep(false);
}

void SecretaryStore::pauseForSleep()
{
    if (!isRecording() || m_isPausedForSleep) {
        return;
    }
    qCInfo(lcSecretaryStore) << "the computer sleeps: recording paused";
    setPausedForSleep(true);
    if (m_audioRecorder) {
        m_audioRecorder->setPaused(true);
    }
}

void SecretaryStore::resumeAfterSleep()
{
    if (!isRecording() || !m_isPausedForSleep) {
        return;
    }
    qCInfo(lcSecretaryStore) << "the computer woke: recording resumed";
    setPausedForSleep(false);
    if (m_audioRecorder) {
        m_audioRecorder->setPaused(false);
    }
    assignAndEmit(this, m_resumedAfterSleepAt, std::optional<QDateTime>(QDateTime::currentDateTime()),
                  &SecretaryStore::resumedAfterSleepAtChanged);
    notifyResumed();
}

void SecretaryStore::notifyResumed()
{
    if (!m_notifier) {
        return;
    }
    const QString sentence = tr("Компьютер засыпал — запись стояла на паузе и продолжилась в ту же встречу.");
    const QString body =
        m_recordingTitle.isEmpty() ? sentence : QStringLiteral("«%1»: %2").arg(m_recordingTitle, sentence);
    m_notifier->notify(QStringLiteral("meeting-resumed"), tr("Запись встречи продолжается"), body);
}

// ---- Live transcript ----

void SecretaryStore::handleLive(const MeetingLiveEvent& event, bool isMe)
{
    switch (event.kind) {
    case MeetingLiveEvent::Kind::Ready:
        if (!m_recordingPublicRef) {
            setRecordingPublicRef(event.publicRef);
        }
        if (isMe && !m_systemLiveStarted && m_systemLive) {
            m_systemLiveStarted = true;
            m_systemLive->start(std::nullopt, m_recordingPublicRef);
        }
        return;
    case MeetingLiveEvent::Kind::Text:
        applyLiveText(event.text, isMe);
        return;
    case MeetingLiveEvent::Kind::Error:
        qCInfo(lcSecretaryStore) << "live transcription reported" << event.code;
        return;
    }
}

void SecretaryStore::applyLiveText(const QString& text, bool isMe)
{
    if (m_bubbles.apply(text, isMe, QDateTime::currentDateTime())) {
        emit liveBubblesChanged(m_bubbles.bubbles());
    }
}

QList<LiveTranscriptLine> SecretaryStore::liveLines() const
{
    if (!m_isMock || !m_recordingSeconds) {
        return {};
    }
    return LiveTranscriptLine::mockScript().first(scriptedLineCount(*m_recordingSeconds));
}

qsizetype SecretaryStore::scriptedLineCount(int seconds)
{
    return std::min<qsizetype>(LiveTranscriptLine::mockScript().size(), std::max(0, seconds - 2) / 4);
}

bool SecretaryStore::isLiveTranscriptComplete() const
{
    return m_isMock && liveLines().size() == LiveTranscriptLine::mockScript().size();
}

QString SecretaryStore::liveContext() const
{
    QStringList lines;
    for (const LiveBubble& bubble : m_bubbles.bubbles()) {
        lines.append((bubble.isMe ? tr("Вы") : tr("Собеседники")) + QStringLiteral(": ") + bubble.text);
    }
    return lines.join(QLatin1Char('\n'));
}

// ---- Stopping ----

void SecretaryStore::stopRecording()
{
    if (!m_recordingSeconds) {
        return;
    }
    const int seconds = *m_recordingSeconds;
    m_clock.stop();
    setRecordingSeconds(std::nullopt);
    setRecordingWindowOpen(false);
    stopObservingSleep();
    if (m_indicator) {
        m_indicator->end();
    }
    auto snapshot = std::make_shared<Snapshot>(takeSnapshot(seconds));
    qCInfo(lcSecretaryStore) << "recording stopped after" << seconds << "s";
    if (!snapshot->provider || seconds <= 0) {
        return;
    }
    if (snapshot->audio && snapshot->ref) {
        showUploadingCard(*snapshot->ref, snapshot->title, snapshot->notes, seconds);
    }
    finishRecording(snapshot);
}

SecretaryStore::Snapshot SecretaryStore::takeSnapshot(int seconds)
{
    Snapshot snapshot;
    snapshot.generation = m_recordingGeneration.current();
    snapshot.screenRecorder = std::move(m_screenRecorder);
    if (m_audioRecorder) {
        m_lastRecordedAudio = m_audioRecorder->stop();
        m_audioRecorder.reset();
    }
    if (m_micLive) {
        snapshot.sessions.push_back(std::move(m_micLive));
    }
    if (m_systemLive) {
        snapshot.sessions.push_back(std::move(m_systemLive));
    }
    if (!m_isMock) {
        snapshot.audio = m_lastRecordedAudio;
    }
    snapshot.title = m_recordingTitle.trimmed();
    snapshot.notes = m_recordingNotes;
    snapshot.seconds = seconds;
    snapshot.provider = m_provider;
    snapshot.ref = m_recordingPublicRef;
    snapshot.startedAt = m_recordingStartedAt.value_or(QDateTime::currentDateTime());
    snapshot.uploads = m_uploadQueue != nullptr;
    return snapshot;
}

void SecretaryStore::showUploadingCard(const QString& ref, const QString& title, const QString& notes,
                                       int seconds)
{
    QHash<QString, MeetingUploadProgress> progress = m_uploadProgress;
    progress.insert(ref, MeetingUploadProgress{MeetingUploadProgress::Stage::preparing, 0, 0});
    setUploadProgress(std::move(progress));
    QList<Meeting> meetings = m_meetings;
    for (Meeting& meeting : meetings) {
        if (meeting.id == ref) {
            meeting.isTranscribing = true;
            setMeetings(std::move(meetings));
            return;
        }
    }
    Meeting card;
    card.id = ref;
    card.title = title.isEmpty() ? kUntitled : title;
    card.startedAt = m_recordingStartedAt.value_or(QDateTime::currentDateTime());
    card.durationSeconds = seconds;
    card.myNotes = notes;
    card.isTranscribing = true;
    meetings.prepend(card);
    setMeetings(std::move(meetings));
}

QCoro::Task<> SecretaryStore::finishRecording(std::shared_ptr<Snapshot> snapshot)
{
    QPointer self(this);
    ++m_finishingRecordings;
    for (std::unique_ptr<MeetingLiveSession>& session : snapshot->sessions) {
        const std::optional<QString> ref = co_await session->finish();
        if (ref && !snapshot->ref) {
            snapshot->ref = ref;
            if (self && m_recordingGeneration.isCurrent(snapshot->generation)) {
                setRecordingPublicRef(ref);
            }
        }
    }
    QList<MeetingScreenRecorder::Result> videos;
    if (snapshot->screenRecorder) {
        videos = co_await snapshot->screenRecorder->finish();
    }
    if (snapshot->uploads && snapshot->audio) {
        // Written even when the store went meanwhile: the next start uploads it.
        const auto folder = saveManifest(*snapshot, videos);
        if (!self) {
            co_return;
        }
        settleRecording();
        if (!folder) {
            reportUnsavedRecording(*snapshot, folder.error());
            co_return;
        }
        co_await uploadRecording(snapshot, *folder);
        co_return;
    }
    if (!self) {
        co_return;
    }
    settleRecording();
    if (snapshot->audio || m_isMock) {
        co_await handOver(snapshot, videos);
    }
}

void SecretaryStore::settleRecording()
{
    --m_finishingRecordings;
    emit recordingSaved();
}

Result<QString, PrivateFile::Error>
SecretaryStore::saveManifest(const Snapshot& snapshot, const QList<MeetingScreenRecorder::Result>& videos)
{
    const MeetingAudioRecorder::Result& audio = *snapshot.audio;
    const QString folder = QFileInfo(audio.fileURL).absolutePath();
    MeetingUploadManifest manifest;
    manifest.publicRef = snapshot.ref;
    manifest.title = snapshot.title;
    manifest.notes = snapshot.notes;
    manifest.createdAt = MeetingUploadManifest::secondsSince2001(snapshot.startedAt);
    manifest.files.append(manifestFile(QStringLiteral("audio"), audio.fileURL));
    if (audio.micFileURL && audio.systemFileURL) {
        manifest.files.append(manifestFile(QStringLiteral("mic"), *audio.micFileURL));
        manifest.files.append(manifestFile(QStringLiteral("system"), *audio.systemFileURL));
    }
    for (const MeetingScreenRecorder::Result& video : videos) {
        manifest.files.append(manifestFile(QStringLiteral("video"), video.fileURL, video.startOffsetSeconds));
    }
    if (auto saved = manifest.save(folder); !saved) {
        qCWarning(lcSecretaryStore).noquote() << "the upload manifest of" << QFileInfo(folder).fileName()
                                              << "was not written:" << saved.error().describe();
        return makeError(saved.error());
    }
    return folder;
}

// The recording's media stay in its folder; the person learns that it was not saved and where
// its files are, and its card no longer waits for an upload that will not come.
void SecretaryStore::reportUnsavedRecording(const Snapshot& snapshot, const PrivateFile::Error& error)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(snapshot.audio->fileURL).absolutePath());
    setErrorMessage(
        error.failure == PrivateFile::Failure::NoSpace
            ? tr("Запись не сохранена: на диске нет места. Её файлы остались в папке %1").arg(folder)
            : tr("Запись не сохранена: не удалось записать файл. Её файлы остались в папке %1").arg(folder));
    if (!snapshot.ref) {
        return;
    }
    QHash<QString, MeetingUploadProgress> progress = m_uploadProgress;
    progress.remove(*snapshot.ref);
    setUploadProgress(std::move(progress));
    QList<Meeting> meetings = m_meetings;
    for (Meeting& meeting : meetings) {
        if (meeting.id == *snapshot.ref) {
            meeting.isTranscribing = false;
        }
    }
    setMeetings(std::move(meetings));
}

QCoro::Task<> SecretaryStore::uploadRecording(std::shared_ptr<Snapshot> snapshot, QString folder)
{
    QPointer self(this);
    const QString localID = QFileInfo(folder).fileName();
    markActive(localID, true);
    refreshPendingUploads();

    MeetingUploadQueue* queue = m_uploadQueue.get();
    auto run = co_await queue->run(folder, true);
    if (!self) {
        co_return;
    }
    if (!run) {
        if (snapshot->ref) {
            QHash<QString, MeetingUploadProgress> progress = m_uploadProgress;
            progress.remove(*snapshot->ref);
            setUploadProgress(std::move(progress));
        }
        setUploadError(localID, run.error().description());
        markActive(localID, false);
        refreshPendingUploads();
        co_return;
    }
    if (const std::optional<QString> ref = run->publicRef; ref && snapshot->provider) {
        std::shared_ptr<SecretaryProviding> provider = snapshot->provider;
        auto fetched = co_await provider->meeting(*ref);
        if (!self) {
            co_return;
        }
        if (fetched) {
            putFirst(*fetched);
            if (fetched->isBusy()) {
                watchProcessing(fetched->id);
            }
        }
    }
    followUpUpload(folder, localID);
    refreshPendingUploads();
}

QCoro::Task<> SecretaryStore::followUpUpload(QString folder, QString localID)
{
    QPointer self(this);
    MeetingUploadQueue* queue = m_uploadQueue.get();
    auto run = co_await queue->run(folder, false);
    if (!self) {
        co_return;
    }
    setUploadError(localID, run ? std::nullopt : std::optional<QString>(run.error().description()));
    markActive(localID, false);
    refreshPendingUploads();
}

QCoro::Task<> SecretaryStore::handOver(std::shared_ptr<Snapshot> snapshot,
                                       QList<MeetingScreenRecorder::Result> videos)
{
    QPointer self(this);
    RecordingDraft draft;
    draft.durationSeconds = snapshot->seconds;
    draft.title = snapshot->title;
    draft.notes = snapshot->notes;
    if (snapshot->audio) {
        draft.audioFile = snapshot->audio->fileURL;
        draft.micFile = snapshot->audio->micFileURL;
        draft.systemFile = snapshot->audio->systemFileURL;
    }
    for (const MeetingScreenRecorder::Result& video : videos) {
        draft.videoFiles.append({video.fileURL, video.startOffsetSeconds});
    }
    draft.publicRef = snapshot->ref;
    std::shared_ptr<SecretaryProviding> provider = snapshot->provider;
    auto answer = co_await provider->finishRecording(draft);
    if (!self) {
        co_return;
    }
    if (!answer) {
        setErrorMessage(tr("Не удалось загрузить запись: ") + answer.error().description());
        co_return;
    }
    putFirst(*answer);
    if (answer->isBusy()) {
        watchProcessing(answer->id);
    }
}

QCoro::Task<> SecretaryStore::finishForSignOut()
{
    QPointer self(this);
    stopRecording();
    while (self && m_finishingRecordings > 0) {
        co_await qCoro(this, &SecretaryStore::recordingSaved);
    }
}

// ---- Uploads ----

void SecretaryStore::refreshPendingUploads()
{
    if (!m_uploadQueue) {
        return;
    }
    assignAndEmit(this, m_pendingUploads, MeetingUploadFolders::pending(),
                  &SecretaryStore::pendingUploadsChanged);
}

QList<PendingMeetingUpload> SecretaryStore::stalledUploads() const
{
    QList<PendingMeetingUpload> stalled;
    for (const PendingMeetingUpload& upload : m_pendingUploads) {
        if (!m_activeUploads.contains(upload.id)) {
            stalled.append(upload);
        }
    }
    return stalled;
}

bool SecretaryStore::isUploadStalled(const QString& ref) const
{
    const QList<PendingMeetingUpload> stalled = stalledUploads();
    return std::any_of(stalled.cbegin(), stalled.cend(),
                       [&ref](const PendingMeetingUpload& upload) { return upload.publicRef == ref; });
}

void SecretaryStore::markActive(const QString& localID, bool active)
{
    QSet<QString> uploads = m_activeUploads;
    if (active) {
        uploads.insert(localID);
    } else {
        uploads.remove(localID);
    }
    setActiveUploads(std::move(uploads));
}

void SecretaryStore::setUploadError(const QString& localID, const std::optional<QString>& error)
{
    QHash<QString, QString> errors = m_uploadErrors;
    if (error) {
        errors.insert(localID, *error);
    } else {
        errors.remove(localID);
    }
    setUploadErrors(std::move(errors));
}

QCoro::Task<> SecretaryStore::retryUploads()
{
    if (!m_uploadQueue || m_isRetryingUploads) {
        co_return;
    }
    QPointer self(this);
    refreshPendingUploads();
    const QList<PendingMeetingUpload> stalled = stalledUploads();
    if (stalled.isEmpty()) {
        co_return;
    }
    assignAndEmit(this, m_isRetryingUploads, true, &SecretaryStore::isRetryingUploadsChanged);
    bool anySucceeded = false;
    for (const PendingMeetingUpload& upload : stalled) {
        markActive(upload.id, true);
        MeetingUploadQueue* queue = m_uploadQueue.get();
        const QString folder = MeetingUploadFolders::directory(upload.id);
        auto run = co_await queue->run(folder, false);
        if (!self) {
            co_return;
        }
        anySucceeded = anySucceeded || bool(run);
        setUploadError(upload.id, run ? std::nullopt : std::optional<QString>(run.error().description()));
        markActive(upload.id, false);
    }
    if (anySucceeded && m_provider) {
        std::shared_ptr<SecretaryProviding> provider = m_provider;
        auto answer = co_await provider->meetings();
        if (!self) {
            co_return;
        }
        if (answer) {
            setMeetings(*answer);
            for (const Meeting& meeting : std::as_const(*answer)) {
                if (meeting.isProcessing) {
                    watchProcessing(meeting.id);
                }
            }
        }
    }
    assignAndEmit(this, m_isRetryingUploads, false, &SecretaryStore::isRetryingUploadsChanged);
    refreshPendingUploads();
}

void SecretaryStore::applyUploadProgress(const QString& ref,
                                         const std::optional<MeetingUploadProgress>& progress, qint64 seq)
{
    if (seq <= m_uploadProgressSeq.value(ref, 0)) {
        return;
    }
    m_uploadProgressSeq.insert(ref, seq);
    const std::optional<MeetingUploadProgress> current =
        m_uploadProgress.contains(ref) ? std::optional(m_uploadProgress.value(ref)) : std::nullopt;
    if (current == progress) {
        return;
    }
    QHash<QString, MeetingUploadProgress> all = m_uploadProgress;
    if (progress) {
        all.insert(ref, *progress);
    } else {
        all.remove(ref);
    }
    setUploadProgress(std::move(all));
}

void SecretaryStore::dropUploads(const QString& ref)
{
    if (!m_uploadQueue) {
        return;
    }
    for (const PendingMeetingUpload& upload : MeetingUploadFolders::pending()) {
        if (upload.publicRef != ref) {
            continue;
        }
        QDir(MeetingUploadFolders::directory(upload.id)).removeRecursively();
        setUploadError(upload.id, std::nullopt);
        markActive(upload.id, false);
    }
    QHash<QString, MeetingUploadProgress> progress = m_uploadProgress;
    progress.remove(ref);
    setUploadProgress(std::move(progress));
    refreshPendingUploads();
}

// ---- Processing watch ----

void SecretaryStore::watchProcessing(const QString& ref)
{
    if (!m_provider) {
        return;
    }
    pollProcessing(ref);
}

QCoro::Task<> SecretaryStore::pollProcessing(QString ref)
{
    QPointer self(this);
    std::shared_ptr<SecretaryProviding> provider = m_provider;
    const std::chrono::milliseconds interval = m_watchInterval;
    for (int poll = 0; poll < kWatchPolls; ++poll) {
        co_await pauseFor(interval);
        if (!self) {
            co_return;
        }
        auto answer = co_await provider->meeting(ref);
        if (!self) {
            co_return;
        }
        if (!answer) {
            continue;
        }
        replaceMeeting(*answer);
        if (!answer->isBusy()) {
            co_return;
        }
    }
}

// ---- Edits ----

QCoro::Task<> SecretaryStore::deleteMeeting(Meeting meeting)
{
    if (!m_provider) {
        co_return;
    }
    QPointer self(this);
    std::shared_ptr<SecretaryProviding> provider = m_provider;
    // What was removed and where, to put back exactly that when the server refuses.
    QList<std::pair<qsizetype, Meeting>> removed;
    QList<Meeting> remaining;
    for (qsizetype index = 0; index < m_meetings.size(); ++index) {
        if (m_meetings.at(index).id == meeting.id) {
            removed.append({index, m_meetings.at(index)});
        } else {
            remaining.append(m_meetings.at(index));
        }
    }
    setMeetings(std::move(remaining));
    auto answer = co_await provider->deleteMeeting(meeting.id);
    if (!self) {
        co_return;
    }
    if (!answer) {
        QList<Meeting> restored = m_meetings;
        for (const auto& [index, entry] : std::as_const(removed)) {
            restored.insert(std::min(index, restored.size()), entry);
        }
        setMeetings(std::move(restored));
        setErrorMessage(tr("Не удалось удалить запись"));
        co_return;
    }
    dropUploads(meeting.id);
    if (m_mediaCache && !m_isMock) {
        m_mediaCache->remove(meeting.id);
    }
}

QCoro::Task<> SecretaryStore::generateReport(QString meetingID)
{
    if (!m_provider) {
        co_return;
    }
    std::optional<Meeting> found = meeting(meetingID);
    if (!found) {
        co_return;
    }
    QPointer self(this);
    std::shared_ptr<SecretaryProviding> provider = m_provider;
    found->isGeneratingReport = true;
    replaceMeeting(*found);
    auto answer = co_await provider->generateReport(meetingID);
    if (!self) {
        co_return;
    }
    if (answer) {
        replaceMeeting(*answer);
        co_return;
    }
    if (std::optional<Meeting> current = meeting(meetingID)) {
        current->isGeneratingReport = false;
        replaceMeeting(*current);
    }
    setErrorMessage(tr("Не удалось создать протокол"));
}

void SecretaryStore::toggleTask(const QString& meetingID, const QString& taskID)
{
    if (!m_provider) {
        return;
    }
    std::optional<Meeting> found = meeting(meetingID);
    if (!found || !found->report) {
        return;
    }
    auto& tasks = found->report->tasks;
    const auto task = std::find_if(tasks.begin(), tasks.end(), [&taskID](const MeetingTask& candidate) {
        return candidate.id == taskID;
    });
    if (task == tasks.end()) {
        return;
    }
    task->isDone = !task->isDone;
    replaceMeeting(*found);
    std::shared_ptr<PendingSave>& save = m_saves[meetingID];
    if (!save) {
        save = std::make_shared<PendingSave>();
    }
    save->tasks.insert(taskID, task->isDone);
    ++save->edits;
    sendSaves(meetingID);
}

void SecretaryStore::updateNotes(const QString& meetingID, const QString& notes)
{
    if (!m_provider) {
        return;
    }
    std::optional<Meeting> found = meeting(meetingID);
    if (!found) {
        return;
    }
    found->myNotes = notes;
    replaceMeeting(*found);
    std::shared_ptr<PendingSave>& save = m_saves[meetingID];
    if (!save) {
        save = std::make_shared<PendingSave>();
    }
    save->notes = notes;
    ++save->edits;
    sendSaves(meetingID);
}

// One request of a meeting is in flight at a time, and each carries the latest value, so the
// server ends with what the screen shows. A refused save stays unsaved until the next edit sends it;
// an edit made while the refused request was on its way is that next edit.
QCoro::Task<> SecretaryStore::sendSaves(QString meetingID)
{
    std::shared_ptr<PendingSave> save = m_saves.value(meetingID);
    if (!save || save->sending) {
        co_return;
    }
    QPointer self(this);
    std::shared_ptr<SecretaryProviding> provider = m_provider;
    save->sending = true;
    QSet<QString> unsaved = m_unsavedMeetings;
    unsaved.insert(meetingID);
    setUnsavedMeetings(std::move(unsaved));
    bool failed = false;
    while (!failed && (save->notes || !save->tasks.isEmpty())) {
        const int editsBefore = save->edits;
        if (save->notes) {
            const QString notes = *save->notes;
            save->notes.reset();
            auto answer = co_await provider->saveNotes(meetingID, notes);
            if (!answer && !save->notes) {
                save->notes = notes;
            }
            failed = !answer && save->edits == editsBefore;
            continue;
        }
        const QString taskID = save->tasks.constBegin().key();
        const bool done = save->tasks.take(taskID);
        auto answer = co_await provider->setTask(meetingID, taskID, done);
        if (!answer && !save->tasks.contains(taskID)) {
            save->tasks.insert(taskID, done);
        }
        failed = !answer && save->edits == editsBefore;
    }
    save->sending = false;
    if (!self || failed) {
        if (failed) {
            qCInfo(lcSecretaryStore) << "a meeting's edits were not saved; they stay marked unsaved";
        }
        co_return;
    }
    QSet<QString> remaining = m_unsavedMeetings;
    remaining.remove(meetingID);
    setUnsavedMeetings(std::move(remaining));
}

// ---- Chats ----

QCoro::Task<> SecretaryStore::ask(QString question, std::optional<QString> meetingID)
{
    if (!m_provider) {
        co_return;
    }
    const QString trimmed = question.trimmed();
    const QString key = meetingID.value_or(QString());
    if (trimmed.isEmpty() || m_typingIn.contains(key)) {
        co_return;
    }
    QPointer self(this);
    std::shared_ptr<SecretaryProviding> provider = m_provider;
    const QList<ChatMessage> history = m_chats.value(key);
    QHash<QString, QList<ChatMessage>> chats = m_chats;
    chats[key].append(ChatMessage(ChatMessage::Role::user, trimmed));
    setChats(std::move(chats));
    QSet<QString> typing = m_typingIn;
    typing.insert(key);
    setTypingIn(std::move(typing));
    const std::optional<QString> noContext;
    auto answer = co_await provider->ask(meetingID, trimmed, history, noContext);
    if (!self) {
        co_return;
    }
    const QString text = answer ? *answer : tr("Не удалось получить ответ. Попробуйте ещё раз.");
    QHash<QString, QList<ChatMessage>> after = m_chats;
    after[key].append(ChatMessage(ChatMessage::Role::assistant, text));
    setChats(std::move(after));
    QSet<QString> done = m_typingIn;
    done.remove(key);
    setTypingIn(std::move(done));
}

void SecretaryStore::clearChat(const QString& meetingID)
{
    QHash<QString, QList<ChatMessage>> chats = m_chats;
    chats.insert(meetingID, {});
    setChats(std::move(chats));
}

void SecretaryStore::vote(ChatMessage::Vote vote, const QUuid& messageID, const QString& meetingID)
{
    if (!m_chats.contains(meetingID)) {
        return;
    }
    QHash<QString, QList<ChatMessage>> chats = m_chats;
    QList<ChatMessage>& chat = chats[meetingID];
    const auto message = std::find_if(chat.begin(), chat.end(), [&messageID](const ChatMessage& candidate) {
        return candidate.id == messageID;
    });
    if (message == chat.end()) {
        return;
    }
    message->vote = message->vote == vote ? std::nullopt : std::optional(vote);
    setChats(std::move(chats));
}

QCoro::Task<> SecretaryStore::askDuringRecording(QString question)
{
    const QString trimmed = question.trimmed();
    if (!m_provider || trimmed.isEmpty() || m_isLiveAnswering) {
        co_return;
    }
    QPointer self(this);
    std::shared_ptr<SecretaryProviding> provider = m_provider;
    const Generation::Ticket ticket = m_recordingGeneration.current();
    const QList<ChatMessage> history = m_liveChat;
    QList<ChatMessage> chat = m_liveChat;
    chat.append(ChatMessage(ChatMessage::Role::user, trimmed));
    setLiveChat(std::move(chat));
    setLiveAnswering(true);
    const QString context = liveContext();
    if (!m_recordingPublicRef) {
        QList<ChatMessage> waiting = m_liveChat;
        waiting.append(ChatMessage(ChatMessage::Role::assistant,
                                   tr("Запись ещё подключается — спросите через пару секунд.")));
        setLiveChat(std::move(waiting));
        setLiveAnswering(false);
        co_return;
    }
    const std::optional<QString> ref = m_recordingPublicRef;
    auto answer = co_await provider->ask(ref, trimmed, history, context);
    if (!self) {
        co_return;
    }
    // An answer that outlived its recording belongs to no chat on screen.
    if (!m_recordingGeneration.isCurrent(ticket)) {
        qCInfo(lcSecretaryStore) << "a live answer came after its recording and was dropped";
        co_return;
    }
    const QString text = answer ? *answer : tr("Не удалось получить ответ. Попробуйте ещё раз.");
    QList<ChatMessage> after = m_liveChat;
    after.append(ChatMessage(ChatMessage::Role::assistant, text));
    setLiveChat(std::move(after));
    setLiveAnswering(false);
}

void SecretaryStore::clearLiveChat()
{
    setLiveChat({});
}

// ---- Share links ----

void SecretaryStore::consumePendingSharedLink()
{
    if (!m_takePendingSharedToken) {
        return;
    }
    const std::optional<QString> token = m_takePendingSharedToken();
    if (!token) {
        return;
    }
    openSharedLink(*token);
}

QCoro::Task<> SecretaryStore::openSharedLink(QString token)
{
    if (!m_provider) {
        co_return;
    }
    QPointer self(this);
    std::shared_ptr<SecretaryProviding> provider = m_provider;
    auto added = co_await provider->addShared(token);
    if (!self) {
        co_return;
    }
    if (!added) {
        setErrorMessage(tr("Ссылка не работает — возможно, автор выключил доступ"));
        co_return;
    }
    const QString id = *added;
    auto list = co_await provider->meetings();
    if (!self) {
        co_return;
    }
    if (list) {
        setMeetings(std::move(*list));
    }
    setRequestedMeetingID(id);
}

QCoro::Task<> SecretaryStore::setShareLink(bool enabled, QString meetingID)
{
    if (!m_provider) {
        co_return;
    }
    QPointer self(this);
    std::shared_ptr<SecretaryProviding> provider = m_provider;
    auto answer = co_await provider->setShareLink(meetingID, enabled);
    if (!self) {
        co_return;
    }
    if (!answer) {
        setErrorMessage(tr("Не удалось изменить доступ по ссылке"));
        co_return;
    }
    if (std::optional<Meeting> found = meeting(meetingID)) {
        found->shareURL = *answer;
        replaceMeeting(*found);
    }
}

QCoro::Task<bool> SecretaryStore::copyShareLink(QString meetingID)
{
    if (!m_provider) {
        co_return false;
    }
    QPointer self(this);
    std::shared_ptr<SecretaryProviding> provider = m_provider;
    std::optional<Meeting> found = meeting(meetingID);
    std::optional<QString> link = found ? found->shareURL : std::nullopt;
    if (!link) {
        auto answer = co_await provider->setShareLink(meetingID, true);
        if (!self) {
            co_return false;
        }
        if (!answer || !*answer) {
            setErrorMessage(tr("Не удалось получить ссылку"));
            co_return false;
        }
        link = **answer;
    }
    if (std::optional<Meeting> current = meeting(meetingID)) {
        current->shareURL = link;
        replaceMeeting(*current);
    }
    if (m_clipboard) {
        m_clipboard->setText(*link);
    }
    co_return true;
}
