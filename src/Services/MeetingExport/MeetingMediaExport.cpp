/*
 * Exporting runs as one coroutine: it gathers every part of the meeting as a local file, has the
 * composer join them on a worker thread, and then commits the result to the destination. The steps
 * run strictly in this order, and the first one that fails ends the export with an error and a
 * text for the user. One progress object is shared by the downloads and the composing, so the
 * caller sees a single share. The coroutine's own locals hold the work folder, the progress and
 * the destination, so they last across each suspension.
 */
#include "Services/MeetingExport/MeetingMediaExport.h"

#include "Core/Base/LogCategory.h"
#include "Platform/MediaComposer.h"
#include "Services/MeetingExport/ExportDestination.h"
#include "Services/Network/StorageTransfer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>
#include <memory>

KESTRO_LOGGING_CATEGORY(lcMeetingMediaExport, "MeetingMediaExport")

namespace {

using MediaFailure = MeetingMediaExport::Failure;
using MediaError = MeetingMediaExport::ExportError;

// Pairs the error with its standard text; places that have a more exact reason build the failure
// themselves. For `cancelled` the text is empty.
MediaFailure mediaFailure(MediaError error)
{
    return MediaFailure{error, MeetingMediaExport::errorDescription(error)};
}

// The work folder of one export; removed with everything in it however the export ends.
struct ExportWorkFolder
{
    // Stays empty until the folder really exists, which tells the destructor whether there is
    // anything to remove.
    QString path;
    ~ExportWorkFolder()
    {
        // An empty path must not reach QDir, which would take it for the current directory and
        // remove that.
        if (!path.isEmpty()) {
            QDir(path).removeRecursively();
        }
    }
};

// The name a downloaded part gets: a new UUID and the extension of the address's path (the
// query of a pre-signed address does not count), "bin" without one.
QString downloadedPartName(const QUrl& url)
{
    // Takes only what follows the last dot: "/rec/part.1.m4a?sig=x" gives "m4a".
    const QString extension = QFileInfo(url.path(QUrl::FullyDecoded)).suffix();
    return QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('.') +
           (extension.isEmpty() ? QStringLiteral("bin") : extension);
}

// Spreads the progress over the downloads (half, when there are any) and the composing.
class MediaExportProgress
{
public:
    MediaExportProgress(MeetingMediaExport::Progress report, int downloads)
        : m_report(std::move(report)), m_downloads(downloads)
    {}

    void downloading(int index, double share) const
    {
        // With 4 downloads, the third one (index 2) half done gives 0.5 * 2.5 / 4 = 0.3125. The
        // division needs a count above zero, which holds because this is reached only for a part
        // that was counted as remote.
        report(downloadShare() * (index + share) / m_downloads);
    }
    // Half composed reads as 0.75 after downloads, and as 0.5 when all parts were local and
    // composing has the whole range.
    void composing(double share) const { report(downloadShare() + (1.0 - downloadShare()) * share); }

private:
    double downloadShare() const { return m_downloads > 0 ? 0.5 : 0.0; }
    void report(double share) const
    {
        // The caller may pass no callback; calling an empty std::function would throw.
        if (m_report) {
            m_report(share);
        }
    }

    MeetingMediaExport::Progress m_report;
    int m_downloads;
};

// One GET into `path` by the storage road, never past kMaxPartBytes; only a whole 200 answer
// counts. The cancel token stops the transfer.
QCoro::Task<Result<void, MediaFailure>> downloadPart(StorageTransfer& storage, QUrl url, QString path,
                                                     std::function<void(double)> onShare, CancelToken cancel)
{
    // Taken now because `url` is moved into the request below, while the log lines still need the
    // host.
    const QString host = url.host();
    StorageTransfer::Progress progress = [onShare](qint64 received, qint64 total) {
        // Without a positive total there is no share to work out, so the progress stays where it
        // was.
        if (total > 0) {
            onShare(double(received) / double(total));
        }
    };
    const auto answer = co_await storage.getToFile(
        std::move(url), std::move(path), MeetingMediaExport::kMaxPartBytes, std::move(progress), cancel);
    // Asked before the answer is looked at, so a cancelled transfer is reported as cancelled and
    // not as a failed download.
    if (cancel.isCancelled()) {
        co_return makeError(mediaFailure(MediaError::cancelled));
    }
    if (!answer) {
        switch (answer.error().kind) {
        case StorageFailure::Kind::file:
            // A local file problem is not the server's fault: it counts as a failed export and
            // keeps its own detail for the user.
            co_return makeError(MediaFailure{MediaError::exportFailed, answer.error().detail});
        case StorageFailure::Kind::tooLarge:
            qCWarning(lcMeetingMediaExport) << "download refused: larger than"
                                            << MeetingMediaExport::kMaxPartBytes << "bytes, host" << host;
            break;
        default:
            qCWarning(lcMeetingMediaExport).noquote() << "download failed:" << answer.error().detail;
            break;
        }
        co_return makeError(mediaFailure(MediaError::downloadFailed));
    }
    if (answer->status != 200) {
        qCWarning(lcMeetingMediaExport) << "download failed: status" << answer->status << "host" << host;
        co_return makeError(mediaFailure(MediaError::downloadFailed));
    }
    co_return Result<void, MediaFailure>{};
}

// The parts as local files, in the same order: files are used where they lie, remote parts are
// downloaded one after the other into the work folder.
QCoro::Task<Result<QStringList, MediaFailure>> localParts(StorageTransfer* storage, QList<QUrl> urls,
                                                          QString folder, const MediaExportProgress* progress,
                                                          int firstDownload, CancelToken cancel)
{
    QStringList paths;
    // Numbering goes on from the caller's earlier downloads, so the progress does not start again
    // with the second list.
    int downloads = firstDownload;
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            // The path is taken as it is, and whether the file exists is not checked here.
            paths.append(url.toLocalFile());
            continue;
        }
        const QString scheme = url.scheme().toLower();
        // Any other scheme ends the whole export before a request is made for that part.
        if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) {
            co_return makeError(mediaFailure(MediaError::downloadFailed));
        }
        const QString path = QDir(folder).filePath(downloadedPartName(url));
        const int index = downloads++;
        // Holds a bare pointer to the caller's progress object, which must outlive the transfer;
        // `index` is copied because `downloads` moves on.
        std::function<void(double)> onShare = [progress, index](double share) {
            progress->downloading(index, share);
        };
        auto fetched = co_await downloadPart(*storage, url, path, std::move(onShare), cancel);
        if (!fetched) {
            // One missing part fails the export; parts already fetched are left to the work
            // folder's removal.
            co_return makeError(fetched.error());
        }
        paths.append(path);
    }
    co_return paths;
}

int remoteCount(const QList<QUrl>& urls)
{
    return int(std::count_if(urls.begin(), urls.end(), [](const QUrl& url) { return !url.isLocalFile(); }));
}

QList<QUrl> videoUrls(const QList<MeetingPlayback::Video>& videos)
{
    QList<QUrl> urls;
    for (const MeetingPlayback::Video& video : videos) {
        urls.append(video.url);
    }
    return urls;
}

// Runs the composer on a worker thread; its progress reaches `progress` on this thread for as
// long as the returned task runs.
QCoro::Task<Result<MediaComposer::Method, MediaComposer::Error>>
composeOffThread(const MediaComposer* composer, MediaComposer::Plan plan, const MediaExportProgress* progress,
                 CancelToken cancel)
{
    // Calls queued from the worker run on the thread that created this object. Its destruction at
    // the end of the coroutine drops those still waiting, so none reaches `progress` later.
    auto receiver = std::make_unique<QObject>();
    QPointer<QObject> guard(receiver.get());
    MediaComposer::Progress onShare = [guard, progress](double share) {
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, progress, share] {
                if (guard) {
                    progress->composing(share);
                }
            },
            Qt::QueuedConnection);
    };
    // The plan, callback and token are copied into the worker, but the composer is only pointed to
    // and must outlive the run.
    QFuture<Result<MediaComposer::Method, MediaComposer::Error>> running = QtConcurrent::run(
        [composer, plan, onShare, cancel] { return composer->compose(plan, onShare, cancel); });
    // Awaited here rather than handing the future back, which keeps `receiver` alive until
    // composing ends.
    co_return co_await running;
}

} // namespace

// The storage and the composer are borrowed, not owned, and must outlive every running export.
MeetingMediaExport::MeetingMediaExport(StorageTransfer& storage, const MediaComposer& composer,
                                       QString temporaryFolder)
    : m_storage(&storage), m_composer(&composer), m_temporaryFolder(std::move(temporaryFolder))
{}

QString MeetingMediaExport::fileExtension(Kind kind)
{
    return kind == Kind::audio ? QStringLiteral("m4a") : QStringLiteral("mp4");
}

QString MeetingMediaExport::errorDescription(ExportError error)
{
    switch (error) {
    case ExportError::noMedia:
        return tr("У встречи нет записи");
    case ExportError::downloadFailed:
        return tr("Не удалось скачать запись с сервера");
    case ExportError::exportFailed:
        return tr("Не удалось собрать файл");
    // Cancelling was the user's choice, so there is no text to show.
    case ExportError::cancelled:
        break;
    }
    return {};
}

QCoro::Task<Result<void, MeetingMediaExport::Failure>>
MeetingMediaExport::exportMedia(MeetingPlayback playback, Kind kind, QString destination, Progress progress,
                                CancelToken cancel) const
{
    // Audio is required for both kinds: a meeting with videos alone has no media to export.
    if (playback.audio.isEmpty()) {
        co_return makeError(mediaFailure(ExportError::noMedia));
    }
    // Copied, as no member is read after the first co_await.
    StorageTransfer* storage = m_storage;
    const MediaComposer* composer = m_composer;
    ExportWorkFolder work;
    const QString name = QStringLiteral("KestroExport-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!QDir(m_temporaryFolder).mkpath(name)) {
        qCWarning(lcMeetingMediaExport) << "cannot create the work folder in" << m_temporaryFolder;
        co_return makeError(mediaFailure(ExportError::exportFailed));
    }
    // Set only after the folder was made; from here each co_return removes it with the downloads.
    work.path = QDir(m_temporaryFolder).filePath(name);

    // An audio export gets an empty list, so no video is downloaded or planned.
    QList<MeetingPlayback::Video> videos =
        kind == Kind::video ? playback.videos : QList<MeetingPlayback::Video>();
    // Must come before the addresses are taken, since files and starts are later matched by index.
    // Starts 30, 0, 30 become 0, 30, 30, with the two equal ones in their given order.
    std::stable_sort(
        videos.begin(), videos.end(),
        [](const MeetingPlayback::Video& a, const MeetingPlayback::Video& b) { return a.start < b.start; });
    const QList<QUrl> videoAddresses = videoUrls(videos);
    // Counts with the same local-file test that localParts uses, so the indexes stay below the
    // total: 2 remote audio parts and 1 remote video make 3, and the video gets index 2.
    const MediaExportProgress shares(std::move(progress),
                                     remoteCount(playback.audio) + remoteCount(videoAddresses));

    auto audio = co_await localParts(storage, playback.audio, work.path, &shares, 0, cancel);
    if (!audio) {
        co_return makeError(audio.error());
    }
    auto videoFiles =
        co_await localParts(storage, videoAddresses, work.path, &shares, remoteCount(playback.audio), cancel);
    if (!videoFiles) {
        co_return makeError(videoFiles.error());
    }

    // Reached only with all parts at hand, so a failed download ends the export before the
    // destination is involved.
    ExportDestination target(destination);
    MediaComposer::Plan plan;
    plan.container = kind == Kind::audio ? MediaComposer::Container::m4a : MediaComposer::Container::mp4;
    plan.audio = *audio;
    for (qsizetype index = 0; index < videos.size(); ++index) {
        // Relies on localParts giving exactly one path per address, in order.
        plan.videos.append({videos[index].start, (*videoFiles)[index]});
    }
    plan.outputPath = target.temporaryPath();
    QElapsedTimer elapsed;
    // Times composing and the final move, not the downloads.
    elapsed.start();
    auto composed = co_await composeOffThread(composer, plan, &shares, cancel);
    if (!composed) {
        // A cancelled export returns before the warning, as it is not a fault worth logging.
        if (composed.error().failure == MediaComposer::Failure::cancelled) {
            co_return makeError(mediaFailure(ExportError::cancelled));
        }
        qCWarning(lcMeetingMediaExport).noquote() << "export failed:" << composed.error().detail;
        // Only here does the composer's detail reach the user; for other failures it stays in the
        // log and the user gets the general text.
        if (composed.error().failure == MediaComposer::Failure::unavailable) {
            co_return makeError(Failure{ExportError::exportFailed,
                                        tr("Не удалось собрать файл: %1").arg(composed.error().detail)});
        }
        co_return makeError(mediaFailure(ExportError::exportFailed));
    }
    // The composed file takes its final name here; a failure passes on the reason as the user's
    // text.
    if (auto placed = target.commit(); !placed) {
        qCWarning(lcMeetingMediaExport).noquote() << "export failed:" << placed.error();
        co_return makeError(Failure{ExportError::exportFailed, placed.error()});
    }
    qCInfo(lcMeetingMediaExport).noquote()
        << QStringLiteral("exported %1 preset=%2 in %3 s")
               .arg(fileExtension(kind),
                    *composed == MediaComposer::Method::passthrough ? QStringLiteral("passthrough")
                                                                    : QStringLiteral("reencode"),
                    QString::number(double(elapsed.elapsed()) / 1000.0, 'f', 1));
    co_return Result<void, Failure>{};
}
