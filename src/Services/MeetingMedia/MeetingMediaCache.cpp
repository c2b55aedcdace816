#include "Services/MeetingMedia/MeetingMediaCache.h"

#include "Core/Base/LogCategory.h"
#include "Platform/AppPaths.h"
#include "Platform/PrivateFile.h"
#include "Services/Network/StorageTransfer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

KESTRO_LOGGING_CATEGORY(lcMeetingMediaCache, "MeetingMediaCache")

namespace {

constexpr int kMediaNameDigestBytes = 12;

// The text after the last dot of the path's last component; none for a name without a dot, one
// that only starts with one (".m4a" is a hidden file, not an extension) or one ending in a dot.
QString mediaPathExtension(const QString& path)
{
    QString component = path;
    while (component.endsWith(QLatin1Char('/'))) {
        component.chop(1);
    }
    component = component.mid(component.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = component.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) {
        return {};
    }
    return component.mid(dot + 1);
}

QString remoteMediaPath(const QUrl& remote)
{
    return remote.path(QUrl::FullyDecoded);
}

// Sets the file's modification time to now, the recency that eviction goes by; a failure is
// ignored (the file may be gone already).
void markMediaUsed(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    }
}

// Moves the file to its place in two renames: first beside the destination (Qt copies across
// file systems there, under a name no reader looks for), then over the destination in one step,
// so a name that exists is always a whole file. Gives the reason of a failure, the source then
// being where it was.
std::optional<QString> moveMediaFile(const QString& source, const QString& destination)
{
    const QString staging =
        destination + QStringLiteral(".adopting-") + QUuid::createUuid().toString(QUuid::Id128);
    QFile file(source);
    if (!file.rename(staging)) {
        return file.errorString();
    }
    if (std::rename(QFile::encodeName(staging).constData(), QFile::encodeName(destination).constData()) !=
        0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::rename(staging, source);
        return reason;
    }
    return std::nullopt;
}

// "playback.json": {"audio": [name, ...], "videos": [{"file": name, "start": seconds}, ...]}, the
// meeting's parts in playing order, cached or not. Nothing when a start is not a finite number
// (JSON has no such number).
std::optional<QByteArray> encodeMediaIndex(const MeetingPlayback& playback)
{
    QJsonArray audio;
    for (const QUrl& url : playback.audio) {
        audio.append(MeetingMediaCache::fileName(remoteMediaPath(url)));
    }
    QJsonArray videos;
    for (const MeetingPlayback::Video& video : playback.videos) {
        if (!std::isfinite(video.start)) {
            return std::nullopt;
        }
        videos.append(
            QJsonObject{{QStringLiteral("file"), MeetingMediaCache::fileName(remoteMediaPath(video.url))},
                        {QStringLiteral("start"), video.start}});
    }
    const QJsonObject index{{QStringLiteral("audio"), audio}, {QStringLiteral("videos"), videos}};
    return QJsonDocument(index).toJson(QJsonDocument::Compact);
}

struct MediaIndexVideo
{
    QString file;
    double start = 0;
};

struct MediaIndex
{
    QStringList audio;
    QList<MediaIndexVideo> videos;
};

// All four keys with their types, or nothing.
std::optional<MediaIndex> decodeMediaIndex(const QByteArray& bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonValue audio = document.object().value(QStringLiteral("audio"));
    const QJsonValue videos = document.object().value(QStringLiteral("videos"));
    if (!document.isObject() || !audio.isArray() || !videos.isArray()) {
        return std::nullopt;
    }
    MediaIndex index;
    for (const QJsonValue& name : audio.toArray()) {
        if (!name.isString()) {
            return std::nullopt;
        }
        index.audio.append(name.toString());
    }
    for (const QJsonValue& entry : videos.toArray()) {
        const QJsonValue file = entry.toObject().value(QStringLiteral("file"));
        const QJsonValue start = entry.toObject().value(QStringLiteral("start"));
        if (!entry.isObject() || !file.isString() || !start.isDouble()) {
            return std::nullopt;
        }
        index.videos.append({file.toString(), start.toDouble()});
    }
    return index;
}

// A failed write (a full disk) keeps the earlier index: offline playback then offers what that
// one named.
void writeMediaIndex(const QString& folder, const QByteArray& bytes)
{
    AppPaths::ensureFolder(folder, true);
    const auto written =
        PrivateFile::write(QDir(folder).filePath(QLatin1String(MeetingMediaCache::kIndexName)), bytes);
    if (!written) {
        qCWarning(lcMeetingMediaCache).noquote()
            << QStringLiteral("the playback index was not saved: %1").arg(written.error().describe());
    }
}

// Only names this cache gives its files (a digest in hex, then the address's extension) are taken
// from an index: a name with a folder in it, "..", or any other path never leaves the meeting's
// folder.
bool isOwnMediaName(const QString& name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9a-f]{%1}(\\.[^/.\\x{0}]+)?$").arg(kMediaNameDigestBytes * 2));
    return pattern.match(name).hasMatch();
}

// A plain file of the meeting's folder, never a link to somewhere else.
bool isPlainFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

struct CachedVideoFile
{
    QString path;
    qint64 size = 0;
    qint64 modifiedMs = 0;
};

struct MediaDownload
{
    enum class Outcome
    {
        saved,
        refused,
        failed
    };
    Outcome outcome = Outcome::failed;
    QString detail;
};

// One GET of the address streamed into a new file at `path`: saved on a whole 200 answer,
// refused on any other status, failed when the transfer or the writing broke off (a body
// shorter than the one announced is the transfer breaking off). The file is left for the caller
// either way.
QCoro::Task<MediaDownload> fetchMediaInto(StorageTransfer& storage, QUrl url, QString path)
{
    const auto answer =
        co_await storage.getToFile(std::move(url), path, MeetingMediaCache::kMaxDownloadBytes);
    if (!answer) {
        co_return MediaDownload{MediaDownload::Outcome::failed, answer.error().detail};
    }
    if (answer->status != 200) {
        co_return MediaDownload{MediaDownload::Outcome::refused, {}};
    }
    co_return MediaDownload{MediaDownload::Outcome::saved, {}};
}

} // namespace

MeetingMediaCache::MeetingMediaCache(QString baseDirectory, qint64 videoLimitBytes, StorageTransfer& storage,
                                     QObject* parent)
    : QObject(parent), m_baseDirectory(std::move(baseDirectory)), m_videoLimitBytes(videoLimitBytes),
      m_storage(&storage)
{}

QString MeetingMediaCache::defaultBaseDirectory()
{
    return AppPaths::cachesBundle() + QStringLiteral("/MeetingMedia");
}

std::optional<QString> MeetingMediaCache::directory(const QString& meetingID) const
{
    if (meetingID.isEmpty() || meetingID == QLatin1String(".") || meetingID == QLatin1String("..") ||
        meetingID.contains(QLatin1Char('/')) || meetingID.contains(QChar(0))) {
        return std::nullopt;
    }
    return m_baseDirectory + QLatin1Char('/') + meetingID;
}

QString MeetingMediaCache::fileName(const QString& remotePath)
{
    const QByteArray digest = QCryptographicHash::hash(remotePath.toUtf8(), QCryptographicHash::Sha256)
                                  .left(kMediaNameDigestBytes)
                                  .toHex();
    const QString extension = mediaPathExtension(remotePath);
    if (extension.isEmpty()) {
        return QString::fromLatin1(digest);
    }
    return QString::fromLatin1(digest) + QLatin1Char('.') + extension;
}

std::optional<QUrl> MeetingMediaCache::cached(const QUrl& remote, const QString& meetingID) const
{
    const std::optional<QString> folder = directory(meetingID);
    if (!folder) {
        return std::nullopt;
    }
    const QString path = QDir(*folder).filePath(fileName(remoteMediaPath(remote)));
    if (!QFileInfo::exists(path)) {
        return std::nullopt;
    }
    markMediaUsed(path);
    return QUrl::fromLocalFile(path);
}

void MeetingMediaCache::adopt(const QString& file, const QString& remotePath, const QString& meetingID)
{
    const std::optional<QString> folder = directory(meetingID);
    if (!folder) {
        return;
    }
    const QString source = QFileInfo(file).fileName();
    if (!AppPaths::ensureFolder(*folder, true)) {
        qCWarning(lcMeetingMediaCache).noquote()
            << QStringLiteral("adopt failed %1: the meeting folder cannot be created").arg(source);
        return;
    }
    const QString destination = QDir(*folder).filePath(fileName(remotePath));
    if (const std::optional<QString> failure = moveMediaFile(file, destination)) {
        qCWarning(lcMeetingMediaCache).noquote()
            << QStringLiteral("adopt failed %1: %2").arg(source, *failure);
        return;
    }
    markMediaUsed(destination);
    if (mediaPathExtension(remotePath) == QLatin1String("mp4")) {
        trimVideos();
    }
}

void MeetingMediaCache::trimVideos() const
{
    QList<CachedVideoFile> videos;
    qint64 total = 0;
    QDirIterator it(m_baseDirectory, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.suffix() != QLatin1String("mp4")) {
            continue;
        }
        const QDateTime modified = info.lastModified();
        const qint64 modifiedMs =
            modified.isValid() ? modified.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        videos.append({info.filePath(), std::max<qint64>(info.size(), 0), modifiedMs});
        total += videos.last().size;
    }
    std::stable_sort(videos.begin(), videos.end(), [](const CachedVideoFile& a, const CachedVideoFile& b) {
        return a.modifiedMs < b.modifiedMs;
    });
    for (const CachedVideoFile& video : std::as_const(videos)) {
        if (total <= m_videoLimitBytes) {
            return;
        }
        QFile::remove(video.path);
        total -= video.size;
        qCInfo(lcMeetingMediaCache).noquote()
            << QStringLiteral("evicted %1").arg(QFileInfo(video.path).fileName());
    }
}

void MeetingMediaCache::remove(const QString& meetingID) const
{
    if (const std::optional<QString> folder = directory(meetingID)) {
        QDir(*folder).removeRecursively();
    }
}

std::optional<MeetingPlayback> MeetingMediaCache::offlinePlayback(const QString& meetingID) const
{
    const std::optional<QString> folder = directory(meetingID);
    if (!folder) {
        return std::nullopt;
    }
    const auto bytes = PrivateFile::read(QDir(*folder).filePath(QLatin1String(kIndexName)), kMaxIndexBytes);
    if (!bytes) {
        return std::nullopt;
    }
    const std::optional<MediaIndex> index = decodeMediaIndex(*bytes);
    if (!index || index->audio.isEmpty()) {
        return std::nullopt;
    }
    MeetingPlayback playback;
    for (const QString& name : index->audio) {
        const QString path = QDir(*folder).filePath(name);
        if (!isOwnMediaName(name) || !isPlainFile(path)) {
            return std::nullopt;
        }
        playback.audio.append(QUrl::fromLocalFile(path));
    }
    for (const MediaIndexVideo& video : index->videos) {
        const QString path = QDir(*folder).filePath(video.file);
        if (isOwnMediaName(video.file) && isPlainFile(path)) {
            playback.videos.append({QUrl::fromLocalFile(path), video.start});
        }
    }
    return playback;
}

MeetingPlayback MeetingMediaCache::resolve(const MeetingPlayback& playback, const QString& meetingID)
{
    const std::optional<QString> folder = directory(meetingID);
    if (!folder) {
        return playback;
    }
    if (const std::optional<QByteArray> index = encodeMediaIndex(playback)) {
        writeMediaIndex(*folder, *index);
    }
    MeetingPlayback result;
    for (const QUrl& remote : playback.audio) {
        const std::optional<QUrl> local = cached(remote, meetingID);
        result.audio.append(local.value_or(remote));
        if (!local) {
            prefetch(remote, meetingID);
        }
    }
    for (const MeetingPlayback::Video& video : playback.videos) {
        const std::optional<QUrl> local = cached(video.url, meetingID);
        result.videos.append({local.value_or(video.url), video.start});
        if (!local) {
            prefetch(video.url, meetingID);
        }
    }
    return result;
}

void MeetingMediaCache::prefetch(const QUrl& remote, const QString& meetingID)
{
    const QString name = fileName(remoteMediaPath(remote));
    const QString key = meetingID + QLatin1Char('/') + name;
    if (m_downloading.contains(key)) {
        return;
    }
    m_downloading.insert(key);
    download(remote, meetingID, name);
}

QCoro::Task<> MeetingMediaCache::download(QUrl remote, QString meetingID, QString name)
{
    QPointer<MeetingMediaCache> self(this);
    const QString key = meetingID + QLatin1Char('/') + name;
    const QString folder = *directory(meetingID);
    const QString temporary =
        QDir(folder).filePath(QStringLiteral(".download-") + QUuid::createUuid().toString(QUuid::Id128));
    AppPaths::ensureFolder(folder, true);
    const MediaDownload outcome = co_await fetchMediaInto(*m_storage, remote, temporary);
    if (outcome.outcome == MediaDownload::Outcome::failed) {
        qCWarning(lcMeetingMediaCache).noquote()
            << QStringLiteral("prefetch failed %1: %2").arg(name, outcome.detail);
    }
    if (outcome.outcome == MediaDownload::Outcome::saved && self) {
        adopt(temporary, remoteMediaPath(remote), meetingID);
        qCInfo(lcMeetingMediaCache).noquote() << QStringLiteral("cached %1 meeting=%2").arg(name, meetingID);
    }
    QFile::remove(temporary);
    if (self) {
        finished(key);
    }
}
