/*
 * Takes one recording folder through its upload. run() loads the manifest, marks the folder as
 * running and calls pass(), which creates the meeting, saves title and notes, sends the audio,
 * requests processing, sends the videos and removes the folder. Steps the manifest records as done
 * are skipped, and each success is saved before the next step. stage() sends a group of files one
 * after another through upload(), while keep() copies the state of a part into the manifest that
 * the pass shares with them by reference.
 */
#include "Services/MeetingUpload/MeetingUploadWorker.h"

#include "Core/Base/LogCategory.h"
#include "Services/MeetingUpload/MeetingMediaAdopting.h"
#include "Services/Network/JsonReader.h"
#include "Services/Secretary/SecretaryPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>

#include <algorithm>

KESTRO_LOGGING_CATEGORY(lcMeetingUpload, "MeetingUpload")

namespace {

using Method = RestClient::Method;
using Kind = SecretaryError::Kind;
using Stage = MeetingUploadProgress::Stage;
using Manifest = MeetingUploadManifest;

template <typename T>
using Outcome = Result<T, SecretaryError>;

SecretaryError failed(Kind kind, QString detail = QString())
{
    return SecretaryError::of(kind, std::move(detail));
}

// Any JSON value that is there (not null) will do.
Result<bool, RestError> anyValue(const QJsonValue&)
{
    return true;
}

// A file that is not there counts as 0 bytes and adds nothing to a stage's total.
qint64 fileSize(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

// Sends the finish notice for a reference when the pass ends, however it ends.
class FinishNotice
{
public:
    FinishNotice(QString ref, UploadMeter::Handler handler)
        : m_meter{std::move(ref), Stage::audio, 0, 0, std::move(handler)}
    {}
    ~FinishNotice() { m_meter.finish(); }
    FinishNotice(const FinishNotice&) = delete;
    FinishNotice& operator=(const FinishNotice&) = delete;

private:
    UploadMeter m_meter;
};

// Keeps a folder marked as running for as long as its run lasts.
class RunningMark
{
public:
    // The set is held by reference and must outlive the mark. Removal in the destructor covers
    // each way out of the run, so a failed run does not block the next one.
    RunningMark(QSet<QString>& running, QString key) : m_running(running), m_key(std::move(key))
    {
        m_running.insert(m_key);
    }
    ~RunningMark() { m_running.remove(m_key); }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

private:
    QSet<QString>& m_running;
    QString m_key;
};

} // namespace

MeetingUploadWorker::MeetingUploadWorker(QString apiBaseURL, AccessTokenProvider getToken,
                                         UploadMeter::Handler onProgress, MeetingMediaAdopting* adopter)
    : m_apiBaseURL(std::move(apiBaseURL)), m_getToken(std::move(getToken)),
      m_onProgress(std::move(onProgress)), m_adopter(adopter)
{}

// Built on first use, not in the constructor: the worker is constructed on another thread and then
// moved, and a network manager must be used on the thread it belongs to.
SecretaryAPIClient& MeetingUploadWorker::api()
{
    if (!m_api) {
        m_session = new QNetworkAccessManager(this);
        m_storage = std::make_unique<StorageTransfer>();
        m_api.emplace(RestClient(*m_session, m_apiBaseURL, m_storage.get()), m_getToken);
    }
    return *m_api;
}

// A failed save is logged and the pass goes on with the manifest in memory. If the pass is then
// cut short, the next one repeats the steps since the last save that worked.
void MeetingUploadWorker::save(const MeetingUploadManifest& manifest, const QString& dir) const
{
    if (auto saved = manifest.save(dir); !saved) {
        qCWarning(lcMeetingUpload).noquote() << "could not save the upload manifest in"
                                             << QFileInfo(dir).fileName() << saved.error().describe();
    }
}

QCoro::Task<MeetingUploadWorker::RunResult> MeetingUploadWorker::run(QString dir, bool untilProcessed)
{
    // The folder's own name identifies the run. The path must not end in a slash, for which
    // fileName() is empty.
    const QString key = QFileInfo(dir).fileName();
    const std::optional<Manifest> manifest = MeetingUploadManifest::load(dir);
    // Neither a run already under way nor an unreadable manifest is an error: the caller gets the
    // reference on disk, if there is one, and an empty list of missing tracks.
    if (m_running.contains(key) || !manifest) {
        const auto current = MeetingUploadManifest::load(dir);
        co_return MeetingUploadRun{current ? current->publicRef : std::nullopt, {}};
    }
    // There is no co_await between the check above and this mark, so a second run on this thread
    // cannot slip in between.
    const RunningMark mark(m_running, key);
    auto result = co_await pass(*manifest, dir, untilProcessed);
    // A part the server has lost is registered again by the part road; a 404 that still ends the
    // pass drops the recording only when the server says the recording itself is gone.
    if (result || !result.error().isNotFound()) {
        co_return result;
    }
    // pass() worked on its own copy, so its progress is read back from disk; the manifest loaded
    // at the start is only the fallback.
    const Manifest after = MeetingUploadManifest::load(dir).value_or(*manifest);
    // Until processing has been requested, a 404 is returned as an ordinary error and the folder
    // stays.
    if (!after.publicRef || !after.processed) {
        co_return result;
    }
    const QString ref = *after.publicRef;
    if (!co_await isGone(ref)) {
        co_return result;
    }
    QDir(dir).removeRecursively();
    qCInfo(lcMeetingUpload).noquote()
        << QStringLiteral("upload dropped ref=%1 — recording deleted on server").arg(ref);
    co_return MeetingUploadRun();
}

// True only when the request for the recording itself is answered with not found. Any other
// failure, such as a lost network, counts as still there, because the caller deletes the local
// media on true.
QCoro::Task<bool> MeetingUploadWorker::isGone(QString ref)
{
    const auto path = SecretaryPaths::item(SecretaryPaths::recordings(), ref);
    if (!path) {
        co_return false;
    }
    const auto answer = co_await api().send(Method::get, *path, std::nullopt);
    if (!answer) {
        co_return answer.error().isNotFound();
    }
    co_return false;
}

QCoro::Task<MeetingUploadWorker::RunResult> MeetingUploadWorker::pass(MeetingUploadManifest manifest,
                                                                      QString dir, bool untilProcessed)
{
    Manifest m = std::move(manifest);
    if (!QFileInfo(dir).isDir()) {
        qCCritical(lcMeetingUpload).noquote() << "recording folder missing" << QFileInfo(dir).fileName();
        co_return makeError(failed(Kind::missingMedia, QFileInfo(dir).fileName()));
    }
    // The new reference is saved at once: a later pass that did not find it would create a second
    // meeting for the same recording.
    if (!m.publicRef) {
        QJsonObject body;
        if (!m.title.isEmpty()) {
            body.insert(QStringLiteral("title"), m.title);
        }
        const auto created = co_await api().send(Method::post, SecretaryPaths::processor(), std::move(body));
        if (!created) {
            co_return makeError(created.error());
        }
        const auto ref = created->payload<QString>(
            [](const QJsonValue& v) { return JsonReader::requiredText(v, "public_ref"); });
        if (!ref) {
            co_return makeError(ref.error());
        }
        m.publicRef = *ref;
        save(m, dir);
    }
    const QString ref = *m.publicRef;
    if (!m.metaSaved) {
        const auto path = SecretaryPaths::item(SecretaryPaths::recordings(), ref);
        if (!path) {
            co_return makeError(path.error());
        }
        // Notes are sent even when empty, while an empty title is left out of the request.
        QJsonObject patch{{QStringLiteral("notes"), m.notes}};
        if (!m.title.isEmpty()) {
            patch.insert(QStringLiteral("title"), m.title);
        }
        const auto saved = co_await api().send(Method::patch, *path, std::move(patch));
        if (!saved) {
            co_return makeError(saved.error());
        }
        const auto any = saved->payload<bool>(anyValue);
        if (!any) {
            co_return makeError(any.error());
        }
        m.metaSaved = true;
        save(m, dir);
    }
    // Created only after the reference and the metadata are in place, so a pass that fails earlier
    // sends no finish notice.
    const FinishNotice notice(ref, m_onProgress);
    MeetingUploadRun outcome{ref, {}};
    // Positions in m.files, at most one per kind, in the order audio, mic, system whatever the
    // manifest's order: files video, system, audio give 2, 1. The mixed audio goes first because
    // the part index it receives is sent along with the files after it.
    QList<qsizetype> audio;
    for (const QString& kind : {QStringLiteral("audio"), QStringLiteral("mic"), QStringLiteral("system")}) {
        const auto found = std::find_if(m.files.cbegin(), m.files.cend(), [&kind](const Manifest::File& f) {
            return f.kind == kind && !f.done;
        });
        if (found != m.files.cend()) {
            audio.append(found - m.files.cbegin());
        }
    }
    const auto audioSent = co_await stage(m, audio, ref, dir, Stage::audio, outcome.missingTracks);
    if (!audioSent) {
        co_return makeError(audioSent.error());
    }
    if (!m.processed) {
        const auto path = SecretaryPaths::item(SecretaryPaths::processor(), ref, QStringLiteral("/process"));
        if (!path) {
            co_return makeError(path.error());
        }
        QJsonObject body{{QStringLiteral("report"), false}};
        const auto queued = co_await api().send(Method::post, *path, std::move(body));
        const auto status = queued ? queued->payload<QString>([](const QJsonValue& v) {
            return JsonReader::requiredText(v, "status");
        })
                                   : Outcome<QString>(makeError(queued.error()));
        // BUSY is accepted like a normal answer and the step is recorded as done. Any other error
        // ends the pass with the flag unset, so the request is made again next time.
        if (!status && status.error().code() != QStringLiteral("BUSY")) {
            co_return makeError(status.error());
        }
        m.processed = true;
        save(m, dir);
    }
    // Ends before the videos and before the clean-up, so the folder stays even if nothing else is
    // left to send. A later run without the flag finishes it.
    if (untilProcessed) {
        co_return outcome;
    }
    QList<qsizetype> videos;
    for (qsizetype index = 0; index < m.files.size(); ++index) {
        if (m.files.at(index).kind == QLatin1String("video") && !m.files.at(index).done) {
            videos.append(index);
        }
    }
    const auto videoSent = co_await stage(m, videos, ref, dir, Stage::video, outcome.missingTracks);
    if (!videoSent) {
        co_return makeError(videoSent.error());
    }
    // Checks the whole manifest, not just the files of this pass. A second unfinished "mic" file,
    // for example, was not picked above and keeps the folder for another pass.
    if (m.isComplete()) {
        QDir(dir).removeRecursively();
        qCInfo(lcMeetingUpload).noquote()
            << QStringLiteral("upload complete ref=%1 — local files removed").arg(ref);
    }
    co_return outcome;
}

// Returns true when the file is to be left out of the stage. Mixed audio has no track, so it gets
// false even when its file is gone, and upload() then fails with missingMedia.
bool MeetingUploadWorker::passOverIfGone(MeetingUploadManifest& m, qsizetype index, const QString& dir,
                                         QList<MeetingTrack>& missing) const
{
    Manifest::File& file = m.files[index];
    const std::optional<MeetingTrack> track = MeetingUploadRun::trackOf(file.kind);
    if (!track || QFileInfo::exists(QDir(dir).filePath(file.name))) {
        return false;
    }
    // Done keeps later passes from trying the file again and lets the manifest become complete;
    // missing records that it was not uploaded.
    file.done = true;
    file.missing = true;
    save(m, dir);
    missing.append(*track);
    qCCritical(lcMeetingUpload).noquote() << "missing file" << file.name << "— the upload goes on without it";
    return true;
}

// Sends the files one at a time under a single meter and stops at the first error. With files of
// 300 and 100 bytes the total is 400, and the second upload starts with 300 already counted as
// done.
QCoro::Task<Result<void, SecretaryError>>
MeetingUploadWorker::stage(MeetingUploadManifest& m, QList<qsizetype> indices, QString ref, QString dir,
                           MeetingUploadProgress::Stage stage, QList<MeetingTrack>& missing)
{
    // Runs before the sizes are added up, so lost files do not count in the total. Only the local
    // list shrinks; m.files keeps its length, and the remaining positions stay valid.
    indices.removeIf([&](qsizetype index) { return passOverIfGone(m, index, dir, missing); });
    auto sizeOf = [&m, &dir](qsizetype index) {
        return fileSize(QDir(dir).filePath(m.files.at(index).name));
    };
    qint64 total = 0;
    for (const qsizetype index : indices) {
        total += sizeOf(index);
    }
    UploadMeter meter{ref, stage, total, 0, m_onProgress};
    if (!indices.isEmpty()) {
        meter.report(0);
    }
    for (const qsizetype index : indices) {
        // Measured before the upload, because the adopter may move the file away at the end of it
        // and the size would then read as 0.
        const qint64 size = sizeOf(index);
        const auto sent = co_await upload(m, index, ref, dir, meter);
        if (!sent) {
            co_return makeError(sent.error());
        }
        meter.done += size;
    }
    co_return Result<void, SecretaryError>();
}

QCoro::Task<Result<void, SecretaryError>> MeetingUploadWorker::upload(MeetingUploadManifest& m,
                                                                      qsizetype index, QString ref,
                                                                      QString dir, UploadMeter meter)
{
    // A copy, since the step handler changes the entry in m.files while the upload is under way.
    const Manifest::File entry = m.files.at(index);
    const QString path = QDir(dir).filePath(entry.name);
    // Reached by missing mixed audio, or by a track whose file vanished after the stage began. The
    // entry is not marked done, so the next pass looks at it again.
    if (!QFileInfo::exists(path)) {
        qCCritical(lcMeetingUpload).noquote() << "missing file" << entry.name << "— kept for a later pass";
        co_return makeError(failed(Kind::missingMedia, entry.name));
    }
    // The recording's audio part index goes with every audio file and the first screen video.
    const auto firstVideo = std::find_if(m.files.cbegin(), m.files.cend(), [](const Manifest::File& f) {
        return f.kind == QLatin1String("video");
    });
    // With files audio, video, video, positions 0 and 1 send the index and position 2 does not.
    const bool sendsFragment = entry.kind != QLatin1String("video") || firstVideo - m.files.cbegin() == index;
    SecretaryPartUpload::File file{entry.kind, path, sendsFragment ? m.fragment : std::nullopt,
                                   entry.startOffset};
    SecretaryPartUpload::State state{entry.partID, std::nullopt,     entry.pieceSize,
                                     entry.etags,  entry.remotePath, {}};
    // Holds m by reference, which works because pass() owns it and stays suspended until the
    // upload returns. Each step is saved, so an interrupted upload can resume from the part,
    // pieces and path recorded so far.
    SecretaryPartUpload::Step onStep = [this, &m, index, dir](const SecretaryPartUpload::State& step) {
        const std::optional<QString> before = m.files.at(index).partID;
        if (before && step.partID != before) {
            qCInfo(lcMeetingUpload).noquote()
                << QStringLiteral("part %1 of %2 unknown to the server — sent again as %3")
                       .arg(*before, m.files.at(index).name, step.partID.value_or(QString()));
        }
        keep(m, index, step);
        save(m, dir);
    };
    // The handler has its own copy of the meter, with the bytes of the stage's earlier files
    // already counted.
    SecretaryPartUpload::Sent onSent = [meter](qint64 sent) { meter.report(sent); };
    const auto sent = co_await SecretaryPartUpload::upload(api(), ref, std::move(file), std::move(state),
                                                           std::move(onStep), std::move(onSent));
    if (!sent) {
        co_return makeError(sent.error());
    }
    keep(m, index, *sent);
    // Set only once the upload has succeeded, and saved before the adopter may move the file. In
    // the other order, an interruption between the two would leave an unfinished entry whose file
    // is gone.
    m.files[index].done = true;
    save(m, dir);
    qCInfo(lcMeetingUpload).noquote()
        << QStringLiteral("uploaded %1 %2 ref=%3").arg(entry.kind, entry.name, ref);
    const std::optional<QString> remotePath = m.files.at(index).remotePath;
    // The separate "mic" and "system" files are not handed over; they stay in the folder until it
    // is removed.
    if (m_adopter && remotePath &&
        (entry.kind == QLatin1String("audio") || entry.kind == QLatin1String("video"))) {
        m_adopter->adopt(path, *remotePath, ref);
    }
    co_return Result<void, SecretaryError>();
}

// Replaces the stored state instead of merging it, so when a part is registered anew, its old
// identifier and ETags do not linger.
void MeetingUploadWorker::keep(MeetingUploadManifest& m, qsizetype index,
                               const SecretaryPartUpload::State& step)
{
    Manifest::File& entry = m.files[index];
    entry.partID = step.partID;
    entry.pieceSize = step.pieceSize;
    entry.etags = step.etags;
    entry.remotePath = step.remotePath;
    // Only the mixed audio sets the index, and the first value stays. The test asks whether there
    // is a value, so an index of 0 counts.
    if (entry.kind == QLatin1String("audio") && !m.fragment && step.serverIndex) {
        m.fragment = step.serverIndex;
    }
}
