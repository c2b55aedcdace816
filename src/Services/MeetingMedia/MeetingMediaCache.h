#pragma once

#include "Models/Meetings/MeetingPlayback.h"
#include "Services/MeetingUpload/MeetingMediaAdopting.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <optional>

class StorageTransfer;

// Copies of meetings' recorded media on this machine, so that a meeting plays from local files
// where they exist and still plays when the server cannot be reached. Each meeting has one folder
// under the cache root, named by its identifier, holding its media files (named after the storage
// objects they copy, see fileName()) and "playback.json", the meeting's parts in playing order as
// the server last gave them. Files arrive only whole, by a rename inside the folder's file system:
// an existing name is a finished copy.
//
// Files come in two ways: the upload queue adopts each mixed-audio or screen-video file right
// after uploading it, and resolve() downloads in the background every part that is not cached
// yet (a plain GET of the pre-signed address by the storage road, no token; only a whole 200
// answer is kept). Screen videos
// (files ending exactly in ".mp4") of all meetings together are held to the video limit, the
// least recently used (by modification time, set when a file is placed or found) going first.
// Nothing else is ever evicted: audio and the index stay until the meeting is removed.
//
// resolve() and the downloads run on the thread that made the cache (the main thread). adopt(),
// trimVideos() and the other lookups touch only the file system and may be called from any
// thread; they tolerate files vanishing under them. No failure reaches a caller: a lookup gives
// nothing or the remote addresses unchanged, and the log holds the rest.
class MeetingMediaCache : public QObject, public MeetingMediaAdopting
{
public:
    static constexpr qint64 kVideoLimitBytes = 10LL * 1024 * 1024 * 1024;
    static constexpr auto kIndexName = "playback.json";
    // An index names a few dozen parts; anything larger is not one of ours.
    static constexpr qint64 kMaxIndexBytes = 1024 * 1024;
    // No media file of ours comes near this; a larger answer is not kept.
    static constexpr qint64 kMaxDownloadBytes = 64LL * 1024 * 1024 * 1024;

    // The cache keeps its folders under baseDirectory (created only as a meeting folder's parent)
    // and downloads by the given storage road, which outlives it.
    MeetingMediaCache(QString baseDirectory, qint64 videoLimitBytes, StorageTransfer& storage,
                      QObject* parent = nullptr);

    // $XDG_CACHE_HOME/io.kestro.Kestro/MeetingMedia, the application's cache root.
    static QString defaultBaseDirectory();
    const QString& baseDirectory() const { return m_baseDirectory; }
    // The meeting's folder, not created; nothing for an identifier that is not one plain path
    // component (empty, "." or "..", or holding "/" or NUL): such a meeting has nothing cached.
    std::optional<QString> directory(const QString& meetingID) const;
    // 24 lower-case hexadecimal digits of the SHA-256 of the path, then "." and its extension
    // (letter case kept) when it has one.
    static QString fileName(const QString& remotePath);

    // The local copy of a remote part (named after its decoded path, host and query left out),
    // marked as just used; nothing when it is not cached.
    std::optional<QUrl> cached(const QUrl& remote, const QString& meetingID) const;
    // Moves a complete file into the meeting's folder under the name of the remote path,
    // replacing an older copy; a video then applies the limit. A failure is logged and leaves the
    // file where it was.
    void adopt(const QString& file, const QString& remotePath, const QString& meetingID) override;
    // Evicts the least recently used videos until all of them together fit the limit.
    void trimVideos() const;
    // Deletes the meeting's folder with everything in it; failures are ignored.
    void remove(const QString& meetingID) const;
    // What plays from the cache alone: every audio part of the index present (at least one) and
    // the videos of it that are present; nothing otherwise.
    std::optional<MeetingPlayback> offlinePlayback(const QString& meetingID) const;

    // Rewrites the meeting's index from the server's playback and answers at once with the same
    // parts, each cached one as its local file; the others stay remote and start downloading.
    MeetingPlayback resolve(const MeetingPlayback& playback, const QString& meetingID);

    // Downloads in flight, each "<meeting>/<file name>".
    const QSet<QString>& downloading() const { return m_downloading; }

private:
    void prefetch(const QUrl& remote, const QString& meetingID);
    QCoro::Task<> download(QUrl remote, QString meetingID, QString name);
    void finished(const QString& key) { m_downloading.remove(key); }

    QString m_baseDirectory;
    qint64 m_videoLimitBytes = kVideoLimitBytes;
    StorageTransfer* m_storage = nullptr;
    QSet<QString> m_downloading;
};
