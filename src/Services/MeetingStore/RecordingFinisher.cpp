/*
 * Takes a stopped recording either to a manifest that the uploads pick up or straight to the
 * provider. finish() completes the snapshot, marks the meeting's card and starts run(), whose task
 * nobody awaits. run() reads the recording only from the shared snapshot, so it can go on to write
 * the manifest even after the finisher is destroyed; members are touched only behind a QPointer
 * check. With an upload queue and audio it saves the manifest and starts the upload, and otherwise
 * handOver() may send a draft. m_finishing counts the recordings between the start of run() and
 * settle().
 */
#include "Services/MeetingStore/RecordingFinisher.h"

#include "Services/MeetingStore/MeetingList.h"
#include "Services/MeetingStore/MeetingUploadFailure.h"
#include "Services/MeetingStore/MeetingUploadTracker.h"
#include "Services/MeetingStore/SecretaryStoreLog.h"
#include "Services/MeetingUpload/MeetingUploadFolders.h"
#include "Services/MeetingUpload/MeetingUploadManifest.h"
#include "Services/Secretary/SecretaryProviding.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Keeps only the file name, since the manifest is saved in the audio file's own folder:
// "/m/A/x.wav" becomes "x.wav". Entries without a start offset leave it empty.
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

RecordingFinisher::RecordingFinisher(std::shared_ptr<SecretaryProviding> provider, MeetingList& list,
                                     MeetingUploadTracker& uploads, bool isMock, QObject* parent)
    : QObject(parent), m_provider(std::move(provider)), m_list(list), m_uploads(uploads), m_isMock(isMock)
{}

void RecordingFinisher::finish(RecordingSnapshot snapshot)
{
    // A refused recording is never counted in m_finishing and emits no recordingSaved(), so nobody
    // may wait for the signal on its account.
    if (!m_provider || snapshot.seconds <= 0) {
        return;
    }
    // Shared, because run() and handOver() need the snapshot after this call has returned; moved,
    // because its sessions and screen recorder are held by unique_ptr and cannot be copied.
    auto taken = std::make_shared<RecordingSnapshot>(std::move(snapshot));
    taken->provider = m_provider;
    // Fixed at the stop, so run() can choose its path later without asking the tracker, which may
    // be gone by then.
    taken->uploads = m_uploads.hasQueue();
    // The reference serves as the card's id, so a recording that has none yet gets no card here.
    if (taken->audio && taken->ref) {
        showUploadingCard(*taken);
    }
    // Started after the card is shown: run() executes at once up to its first real wait, and a
    // failed save in it clears the isTranscribing mark that the card sets.
    run(taken);
}

void RecordingFinisher::showUploadingCard(const RecordingSnapshot& snapshot)
{
    const QString& ref = *snapshot.ref;
    m_uploads.showPreparing(ref);
    // A continued meeting is already listed: it keeps its title, notes and start and only gets the
    // mark. Going on to the code below would list the same id twice.
    if (std::optional<Meeting> listed = m_list.meeting(ref)) {
        listed->isTranscribing = true;
        m_list.replaceMeeting(*listed);
        return;
    }
    Meeting card;
    card.id = ref;
    card.title = snapshot.title.isEmpty() ? RecordingSnapshot::untitled() : snapshot.title;
    card.startedAt = snapshot.startedAt;
    card.durationSeconds = snapshot.seconds;
    card.myNotes = snapshot.notes;
    card.isTranscribing = true;
    QList<Meeting> meetings = m_list.meetings();
    meetings.prepend(card);
    m_list.setMeetings(std::move(meetings));
}

QCoro::Task<> RecordingFinisher::run(std::shared_ptr<RecordingSnapshot> snapshot)
{
    QPointer self(this);
    // Raised before the first co_await, so finishing() already includes this recording when
    // finish() returns. SecretaryStore::finishForSignOut() relies on that.
    ++m_finishing;
    for (std::unique_ptr<MeetingLiveSession>& session : snapshot->sessions) {
        const std::optional<QString> ref = co_await session->finish();
        // The first reference wins. If none was known at the stop and the sessions answer nothing,
        // "a" and "b", the recording belongs to "a" and referenceArrived() is emitted once. Every
        // session is still awaited to its end.
        if (ref && !snapshot->ref) {
            snapshot->ref = ref;
            if (self) {
                emit referenceArrived(snapshot->generation, *ref);
            }
        }
    }
    QList<MeetingScreenRecorder::Result> videos;
    if (snapshot->screenRecorder) {
        videos = co_await snapshot->screenRecorder->finish();
    }
    // This part up to the save uses only the snapshot and the static manifestOf(), so it needs no
    // living finisher.
    if (snapshot->uploads && snapshot->audio) {
        // Written even when the store went meanwhile: the next start uploads it.
        const QString folder = QFileInfo(snapshot->audio->fileURL).absolutePath();
        const MeetingUploadManifest manifest = manifestOf(*snapshot, videos);
        const auto saved = manifest.save(folder);
        if (!saved) {
            qCWarning(lcSecretaryStore).noquote() << "the upload manifest of" << QFileInfo(folder).fileName()
                                                  << "was not written:" << saved.error().describe();
        }
        if (!self) {
            co_return;
        }
        // Called before the upload and whichever way the save went: the count covers the writing
        // of the manifest, so a sign-out waits neither for the network nor forever after a failed
        // save.
        settle();
        if (!saved) {
            reportUnsaved(*snapshot, folder, manifest, saved.error());
            co_return;
        }
        co_await m_uploads.uploadRecording(folder, snapshot->ref, snapshot->provider);
        co_return;
    }
    if (!self) {
        co_return;
    }
    settle();
    // Without audio only a mock store goes on to the provider; for a real one the work ends with
    // settle().
    if (snapshot->audio || m_isMock) {
        co_await handOver(snapshot, videos);
    }
}

void RecordingFinisher::settle()
{
    // The count drops before the signal, because a waiter reads finishing() again when the signal
    // wakes it. In the other order the last recording would still read as 1 and the waiter would
    // wait for a signal that does not come.
    --m_finishing;
    emit recordingSaved();
}

MeetingUploadManifest RecordingFinisher::manifestOf(const RecordingSnapshot& snapshot,
                                                    const QList<MeetingScreenRecorder::Result>& videos)
{
    // The snapshot must hold audio, as the optional is read unchecked; run() tests it before
    // calling.
    const MeetingAudioRecorder::Result& audio = *snapshot.audio;
    MeetingUploadManifest manifest;
    manifest.publicRef = snapshot.ref;
    manifest.title = snapshot.title;
    manifest.notes = snapshot.notes;
    // The time the recording started, not the time the manifest is written.
    manifest.createdAt = MeetingUploadManifest::secondsSince2001(snapshot.startedAt);
    manifest.files.append(manifestFile(QStringLiteral("audio"), audio.fileURL));
    // The separate tracks are listed as a pair or not at all. With both and two videos the
    // manifest has five entries, audio first; with only one of them, the audio and the two videos.
    if (audio.micFileURL && audio.systemFileURL) {
        manifest.files.append(manifestFile(QStringLiteral("mic"), *audio.micFileURL));
        manifest.files.append(manifestFile(QStringLiteral("system"), *audio.systemFileURL));
    }
    for (const MeetingScreenRecorder::Result& video : videos) {
        manifest.files.append(manifestFile(QStringLiteral("video"), video.fileURL, video.startOffsetSeconds));
    }
    return manifest;
}

// The recording's media stay in its folder; the person learns that it was not saved and where its
// files are, its card no longer waits for an upload that will not come, and the recording is listed
// among those not uploaded with its error until a retry writes its manifest.
void RecordingFinisher::reportUnsaved(const RecordingSnapshot& snapshot, const QString& folder,
                                      const MeetingUploadManifest& manifest, const PrivateFile::Error& error)
{
    const QString shown = QDir::toNativeSeparators(folder);
    // Only a full disk has a sentence of its own; every other error gets the general one, and its
    // details go to the log in run().
    emit failed(
        error.failure == PrivateFile::Failure::NoSpace
            ? tr("Запись не сохранена: на диске нет места. Её файлы остались в папке %1").arg(shown)
            : tr("Запись не сохранена: не удалось записать файл. Её файлы остались в папке %1").arg(shown));
    m_uploads.keepUnsaved(folder, manifest, error);
    // Without a reference finish() showed no card, so there is no mark to take back.
    if (!snapshot.ref) {
        return;
    }
    m_uploads.stopPreparing(*snapshot.ref);
    QList<Meeting> meetings = m_list.meetings();
    for (Meeting& meeting : meetings) {
        if (meeting.id == *snapshot.ref) {
            meeting.isTranscribing = false;
        }
    }
    m_list.setMeetings(std::move(meetings));
}

QCoro::Task<> RecordingFinisher::handOver(std::shared_ptr<RecordingSnapshot> snapshot,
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
    // A local copy keeps the provider alive through the wait, even if the finisher and its own
    // pointer go meanwhile.
    std::shared_ptr<SecretaryProviding> provider = snapshot->provider;
    auto answer = co_await provider->finishRecording(draft);
    // From here on the answer goes into m_list or out as a signal, and both need the finisher.
    if (!self) {
        co_return;
    }
    if (!answer) {
        qCWarning(lcSecretaryStore) << "the recording was not handed over:"
                                    << MeetingUploadFailure::logLine(answer.error());
        emit failed(tr("Не удалось загрузить запись: %1").arg(MeetingUploadFailure::reason(answer.error())));
        co_return;
    }
    m_list.putFirst(*answer);
    if (answer->isBusy()) {
        m_list.watchProcessing(answer->id);
    }
}
