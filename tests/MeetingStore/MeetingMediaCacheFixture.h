/*
 * Gives the media cache tests a temporary cache folder, files to hand over and a local server that
 * plays the storage. A test makes a cache, registers answers for remote paths, lets the cache
 * resolve or adopt parts, waits for the downloads to settle and then compares the files on disk
 * and the requests the server saw. The server is shared between tests, so its request log is
 * emptied before each one.
 */
#pragma once

#include "Services/MeetingMedia/MeetingMediaCache.h"

#include "ApiTestServer.h"
#include "LogCapture.h"
#include "SecretaryPeer.h"
#include "Services/MeetingUpload/MeetingUploadFolders.h"
#include "Services/MeetingUpload/MeetingUploadQueue.h"
#include "Services/Network/StorageTransfer.h"
#include "Services/Secretary/SecretaryAPIClient.h"
#include "SmallDisk.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The media cache's suites share a cache in a temporary folder over the local test server's
// storage.
namespace MeetingMediaCacheSuite {

inline const QString kMeeting = QStringLiteral("m-1");

inline QByteArray readAll(const QString& path)
{
    // A file that cannot be opened reads as empty, so a comparison with expected bytes fails for a
    // missing file too.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline void setModified(const QString& path, const QDateTime& when)
{
    // The time can be set on an open file only. A failed assertion here leaves this helper, not
    // the calling test.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// Every file under the folder, as paths relative to it, sorted.
inline QStringList filesUnder(const QString& folder)
{
    QStringList files;
    // Hidden files are listed as well, so a leftover temporary file shows up in the comparisons.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.append(QDir(folder).relativeFilePath(it.next()));
    }
    // The iterator promises no order; sorting lets tests compare whole lists.
    files.sort();
    return files;
}

class MeetingMediaCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { server().clearRequests(); }

    static TestServer& server() { return ApiTestServer::instance(); }
    static StorageTransfer& storage() { return *ApiTestServer::restClient().storage(); }

    std::unique_ptr<MeetingMediaCache> makeCache(qint64 limit = MeetingMediaCache::kVideoLimitBytes)
    {
        return std::make_unique<MeetingMediaCache>(root(), limit, storage());
    }

    // This is just a path; the folder is not created here.
    QString root() const { return m_dir.filePath(QStringLiteral("MeetingMedia")); }
    QString meetingFolder(const QString& id = kMeeting) const { return root() + QLatin1Char('/') + id; }
    QString cachedPath(const QString& remotePath, const QString& id = kMeeting) const
    {
        // The name comes from the remote path without host or query, so a newly signed address of
        // the same part leads to the same file.
        return meetingFolder(id) + QLatin1Char('/') + MeetingMediaCache::fileName(remotePath);
    }

    // A complete file outside the cache, as the upload queue hands one over.
    QString recorded(const QString& name, const QByteArray& bytes)
    {
        // Using a name again overwrites the earlier file, so one name can serve several parts in
        // turn.
        const QString path = m_dir.filePath(QStringLiteral("recording/") + name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }

    // Storage on the test server: each path answers its bytes.
    QUrl serve(const QString& path, const QByteArray& bytes)
    {
        server().route("GET", path, [bytes](const RecordedRequest&) {
            return ScriptedResponse::raw(200, bytes, "application/octet-stream");
        });
        // The route is registered without the query; the signature lets tests check where the full
        // address ends up.
        return QUrl(server().httpBaseUrl() + path + QStringLiteral("?sig=abc"));
    }

    QUrl answer(const QString& path, const ScriptedResponse& response)
    {
        server().route("GET", path, [response](const RecordedRequest&) { return response; });
        return QUrl(server().httpBaseUrl() + path + QStringLiteral("?sig=abc"));
    }

    // An address of the test server's storage that nothing answers but 404.
    static QUrl storage(const QString& path)
    {
        return QUrl(server().httpBaseUrl() + path + QStringLiteral("?sig=x"));
    }

    static bool settled(const MeetingMediaCache& cache)
    {
        // True means that no download is running any more, not that the downloads succeeded.
        return waitUntil([&cache] { return cache.downloading().isEmpty(); });
    }

    // Caches made inside a test body are destroyed before this folder is removed.
    QTemporaryDir m_dir;
};

} // namespace MeetingMediaCacheSuite
