/*
 * Runs the upload queue for stopped recordings and publishes what becomes of them as lists, sets
 * and hashes with change signals. Two keys are in use: the recording folder's name for the
 * pending, active, unsaved and error state, and the meeting's ref for progress. A run marks its
 * folder active, waits for the queue, then settles the error and clears the mark; a pending
 * recording without the mark counts as stalled, and retry() picks it up. State is changed on a
 * copy and handed to a setter, so a batch of edits is published once. Coroutines check a QPointer
 * after each wait, because the tracker may be gone by then.
 */
#include "Services/MeetingStore/MeetingUploadTracker.h"

#include "Core/Base/AssignAndEmit.h"
#include "Services/MeetingStore/MeetingList.h"
#include "Services/MeetingStore/MeetingUploadFailure.h"
#include "Services/MeetingStore/SecretaryStoreLog.h"
#include "Services/MeetingUpload/MeetingUploadFolders.h"
#include "Services/MeetingUpload/MeetingUploadQueue.h"
#include "Services/Network/NetworkPathSource.h"
#include "Services/Secretary/SecretaryProviding.h"

#include <QDir>
#include <QFileInfo>

MeetingUploadTracker::MeetingUploadTracker(const UploadQueueFactory& makeQueue,
                                           std::unique_ptr<NetworkPathSource> networkPath, MeetingList& list,
                                           QObject* parent)
    : QObject(parent), m_list(list), m_networkPath(std::move(networkPath))
{
    if (makeQueue) {
        // The queue reports on its own thread; each report is handed to the main thread.
        m_queue =
            makeQueue([this](const QString& ref, std::optional<MeetingUploadProgress> progress, qint64 seq) {
                // The report is captured by value because its references end with the handler's
                // call. With the tracker as context, Qt drops a call still queued when the tracker
                // is destroyed.
                QMetaObject::invokeMethod(
                    this, [this, ref, progress, seq] { applyProgress(ref, progress, seq); },
                    Qt::QueuedConnection);
            });
    }
    if (m_networkPath) {
        // Connected before the start, so a path reported during start() is not missed.
        connect(m_networkPath.get(), &NetworkPathSource::pathUpdated, this,
                &MeetingUploadTracker::setNetworkOnline);
        m_networkPath->start();
    }
}

MeetingUploadTracker::~MeetingUploadTracker()
{
    // The queue's reports point at this tracker.
    m_queue.reset();
}

void MeetingUploadTracker::setRetrying(bool retrying)
{
    assignAndEmit(this, m_isRetrying, retrying, &MeetingUploadTracker::isRetryingChanged);
}

void MeetingUploadTracker::setProgress(QHash<QString, MeetingUploadProgress> progress)
{
    assignAndEmit(this, m_progress, std::move(progress), &MeetingUploadTracker::progressChanged);
}

void MeetingUploadTracker::setActive(QSet<QString> active)
{
    assignAndEmit(this, m_active, std::move(active), &MeetingUploadTracker::activeChanged);
}

void MeetingUploadTracker::setErrors(QHash<QString, QString> errors)
{
    assignAndEmit(this, m_errors, std::move(errors), &MeetingUploadTracker::errorsChanged);
}

void MeetingUploadTracker::setNetworkOnline(bool online)
{
    assignAndEmit(this, m_isOnline, online, &MeetingUploadTracker::isOnlineChanged);
    // The test does not ask whether the state changed: a repeated online report also starts a
    // retry if something is stalled. The task is not awaited; QCoro starts it at once and it goes
    // on by itself after its first wait.
    if (online && !stalled().isEmpty()) {
        retry();
    }
}

void MeetingUploadTracker::refreshPending()
{
    if (!m_queue) {
        return;
    }
    // The folders on disk are read afresh, and the recordings whose manifest exists only in memory
    // are added to them. The newest comes first; the stable sort keeps equal times in the order
    // they were added.
    QList<PendingMeetingUpload> pending = MeetingUploadFolders::pending();
    for (auto it = m_unsaved.cbegin(); it != m_unsaved.cend(); ++it) {
        const MeetingUploadManifest& manifest = it->manifest;
        pending.append({it.key(), manifest.title, manifest.createdAtTime(), false, manifest.publicRef});
    }
    std::stable_sort(pending.begin(), pending.end(),
                     [](const PendingMeetingUpload& a, const PendingMeetingUpload& b) {
                         return a.createdAt > b.createdAt;
                     });
    assignAndEmit(this, m_pending, std::move(pending), &MeetingUploadTracker::pendingChanged);
}

void MeetingUploadTracker::keepUnsaved(const QString& folder, const MeetingUploadManifest& manifest,
                                       const PrivateFile::Error& error)
{
    if (!m_queue) {
        return;
    }
    // The folder's last path component is the id, so ".../meetings/A1" gives "A1". The path must
    // not end in a slash, or the name would be empty.
    const QString localID = QFileInfo(folder).fileName();
    m_unsaved.insert(localID, {folder, manifest});
    QHash<QString, QString> errors = m_errors;
    errors.insert(localID, MeetingUploadFailure::unsaved(error));
    setErrors(std::move(errors));
    refreshPending();
}

void MeetingUploadTracker::saveUnsaved()
{
    QHash<QString, QString> errors = m_errors;
    // The loop header does not advance: erase() already returns the next entry, and a failed write
    // steps on by itself.
    for (auto it = m_unsaved.begin(); it != m_unsaved.end();) {
        const auto saved = it->manifest.save(it->folder);
        if (!saved) {
            qCWarning(lcSecretaryStore).noquote() << "the upload manifest of" << it.key()
                                                  << "is still not written:" << saved.error().describe();
            errors.insert(it.key(), MeetingUploadFailure::unsaved(saved.error()));
            ++it;
            continue;
        }
        qCInfo(lcSecretaryStore).noquote() << "the upload manifest of" << it.key() << "is written at last";
        errors.remove(it.key());
        it = m_unsaved.erase(it);
    }
    setErrors(std::move(errors));
}

QList<PendingMeetingUpload> MeetingUploadTracker::stalled() const
{
    QList<PendingMeetingUpload> stalled;
    for (const PendingMeetingUpload& upload : m_pending) {
        // Recordings kept unsaved are in the pending list too, so they count as stalled until
        // their manifest is written.
        if (!m_active.contains(upload.id)) {
            stalled.append(upload);
        }
    }
    return stalled;
}

bool MeetingUploadTracker::isStalled(const QString& ref) const
{
    const QList<PendingMeetingUpload> waiting = stalled();
    return std::any_of(waiting.cbegin(), waiting.cend(),
                       [&ref](const PendingMeetingUpload& upload) { return upload.publicRef == ref; });
}

void MeetingUploadTracker::markActive(const QString& localID, bool active)
{
    QSet<QString> uploads = m_active;
    if (active) {
        uploads.insert(localID);
    } else {
        uploads.remove(localID);
    }
    setActive(std::move(uploads));
}

void MeetingUploadTracker::settleRun(const QString& localID, const MeetingUploadQueue::RunResult& run)
{
    QHash<QString, QString> errors = m_errors;
    if (run) {
        errors.remove(localID);
    } else {
        qCWarning(lcSecretaryStore) << "the upload of" << localID
                                    << "failed:" << MeetingUploadFailure::logLine(run.error());
        errors.insert(localID, MeetingUploadFailure::reason(run.error()));
    }
    // The error is published before the active mark goes, so a recording that turns stalled
    // already shows its reason.
    setErrors(std::move(errors));
    markActive(localID, false);
    if (run) {
        reportMissingTracks(localID, *run);
    }
}

// A track whose file had gone is reported once, by the pass that went on without it.
void MeetingUploadTracker::reportMissingTracks(const QString& localID, const MeetingUploadRun& run)
{
    if (run.missingTracks.isEmpty()) {
        return;
    }
    const auto waiting =
        std::find_if(m_pending.cbegin(), m_pending.cend(),
                     [&localID](const PendingMeetingUpload& upload) { return upload.id == localID; });
    // The title comes from the pending list as last refreshed, which is why the callers refresh it
    // after settling a run. If the entry has gone already, the sentence uses its wording for an
    // untitled meeting.
    const QString title = waiting == m_pending.cend() ? QString() : waiting->title;
    qCWarning(lcSecretaryStore) << "the upload of" << localID << "went on without" << run.missingTracks.size()
                                << "missing tracks";
    emit failed(MeetingUploadFailure::missingTracks(run.missingTracks, title));
}

void MeetingUploadTracker::removeProgress(const QString& ref)
{
    QHash<QString, MeetingUploadProgress> progress = m_progress;
    progress.remove(ref);
    setProgress(std::move(progress));
}

void MeetingUploadTracker::showPreparing(const QString& ref)
{
    QHash<QString, MeetingUploadProgress> progress = m_progress;
    // This bypasses the sequence numbers, so the queue's next newer report for the ref replaces
    // it.
    progress.insert(ref, MeetingUploadProgress{MeetingUploadProgress::Stage::preparing, 0, 0});
    setProgress(std::move(progress));
}

QCoro::Task<> MeetingUploadTracker::retry()
{
    if (!m_queue || m_isRetrying) {
        co_return;
    }
    QPointer self(this);
    // Manifests are written before the refresh, so recordings saved just now are read from their
    // folders and join this round.
    saveUnsaved();
    refreshPending();
    // A copy, since the pending list can be replaced while a run is awaited.
    const QList<PendingMeetingUpload> waiting = stalled();
    if (waiting.isEmpty()) {
        co_return;
    }
    setRetrying(true);
    bool anySucceeded = false;
    for (const PendingMeetingUpload& upload : waiting) {
        // Its manifest is still not on disk, so it keeps its error and waits for the next retry.
        if (m_unsaved.contains(upload.id)) {
            continue;
        }
        markActive(upload.id, true);
        MeetingUploadQueue* queue = m_queue.get();
        auto run = co_await queue->run(MeetingUploadFolders::directory(upload.id), false);
        if (!self) {
            co_return;
        }
        // One success is enough for the reload below, and a failed run does not stop the loop:
        // with three recordings and one success, the list is fetched once.
        anySucceeded = anySucceeded || bool(run);
        settleRun(upload.id, run);
    }
    // The retrying flag stays set during the reload, so a retry asked for meanwhile returns at
    // once.
    if (anySucceeded) {
        co_await m_list.reloadAfterUploads();
        if (!self) {
            co_return;
        }
    }
    setRetrying(false);
    refreshPending();
}

// The queue is used without a check, so hasQueue() must be true before this is called. The
// parameters are taken by value because the coroutine needs them after the caller has returned.
QCoro::Task<> MeetingUploadTracker::uploadRecording(QString folder, std::optional<QString> ref,
                                                    std::shared_ptr<SecretaryProviding> provider)
{
    QPointer self(this);
    const QString localID = QFileInfo(folder).fileName();
    // Marked active before the refresh, so the new recording does not appear as stalled and a
    // returning network does not start a second run of it.
    markActive(localID, true);
    refreshPending();

    MeetingUploadQueue* queue = m_queue.get();
    auto run = co_await queue->run(folder, true);
    if (!self) {
        co_return;
    }
    // After a failure the folder stays pending without its active mark, so a later retry can take
    // it up.
    if (!run) {
        if (ref) {
            removeProgress(*ref);
        }
        settleRun(localID, run);
        refreshPending();
        co_return;
    }
    // A successful first run is not settled here: the active mark stays through the fetch and the
    // follow-up run, which settles it. A failed fetch only leaves the meeting unlisted for now;
    // the follow-up still runs.
    reportMissingTracks(localID, *run);
    if (const std::optional<QString> created = run->publicRef; created && provider) {
        auto fetched = co_await provider->meeting(*created);
        if (!self) {
            co_return;
        }
        if (fetched) {
            m_list.putFirst(*fetched);
            if (fetched->isBusy()) {
                m_list.watchProcessing(fetched->id);
            }
        }
    }
    // Not awaited: this coroutine ends while the follow-up goes on with its own copies of the
    // folder and id.
    followUp(folder, localID);
    refreshPending();
}

QCoro::Task<> MeetingUploadTracker::followUp(QString folder, QString localID)
{
    QPointer self(this);
    MeetingUploadQueue* queue = m_queue.get();
    auto run = co_await queue->run(folder, false);
    if (!self) {
        co_return;
    }
    settleRun(localID, run);
    refreshPending();
}

void MeetingUploadTracker::applyProgress(const QString& ref,
                                         const std::optional<MeetingUploadProgress>& progress, qint64 seq)
{
    // An unknown ref counts as 0, so its first report needs a number of at least 1. After 5 is
    // taken, a late 4 or a second 5 is dropped. The number is kept when the progress ends, so an
    // old report cannot bring it back.
    if (seq <= m_progressSeq.value(ref, 0)) {
        return;
    }
    m_progressSeq.insert(ref, seq);
    const std::optional<MeetingUploadProgress> current =
        m_progress.contains(ref) ? std::optional(m_progress.value(ref)) : std::nullopt;
    if (current == progress) {
        return;
    }
    QHash<QString, MeetingUploadProgress> all = m_progress;
    if (progress) {
        all.insert(ref, *progress);
    } else {
        all.remove(ref);
    }
    setProgress(std::move(all));
}

void MeetingUploadTracker::drop(const QString& ref)
{
    if (!m_queue) {
        return;
    }
    QHash<QString, QString> errors = m_errors;
    QSet<QString> active = m_active;
    // Read from disk rather than from the pending list, which may be behind. One meeting can have
    // several folders, so the loop does not stop at the first match.
    for (const PendingMeetingUpload& upload : MeetingUploadFolders::pending()) {
        if (upload.publicRef != ref) {
            continue;
        }
        QDir(MeetingUploadFolders::directory(upload.id)).removeRecursively();
        errors.remove(upload.id);
        active.remove(upload.id);
    }
    // Recordings kept unsaved are known by their manifest in memory, so they need a pass of their
    // own.
    for (auto it = m_unsaved.begin(); it != m_unsaved.end();) {
        if (it->manifest.publicRef != ref) {
            ++it;
            continue;
        }
        QDir(it->folder).removeRecursively();
        errors.remove(it.key());
        it = m_unsaved.erase(it);
    }
    setErrors(std::move(errors));
    setActive(std::move(active));
    removeProgress(ref);
    refreshPending();
}
