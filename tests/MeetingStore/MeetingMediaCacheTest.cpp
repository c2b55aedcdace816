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

namespace {

const QString kMeeting = QStringLiteral("m-1");

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void setModified(const QString& path, const QDateTime& when)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// Every file under the folder, as paths relative to it, sorted.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.append(QDir(folder).relativeFilePath(it.next()));
    }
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

    QString root() const { return m_dir.filePath(QStringLiteral("MeetingMedia")); }
    QString meetingFolder(const QString& id = kMeeting) const { return root() + QLatin1Char('/') + id; }
    QString cachedPath(const QString& remotePath, const QString& id = kMeeting) const
    {
        return meetingFolder(id) + QLatin1Char('/') + MeetingMediaCache::fileName(remotePath);
    }

    // A complete file outside the cache, as the upload queue hands one over.
    QString recorded(const QString& name, const QByteArray& bytes)
    {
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
        return waitUntil([&cache] { return cache.downloading().isEmpty(); });
    }

    QTemporaryDir m_dir;
};

struct NamingCase
{
    const char* remotePath;
    const char* expected;
};

TEST_F(MeetingMediaCacheTest, NamesAreTwelveDigestBytesInHexWithThePathsExtensionAsItIs)
{
    const NamingCase cases[] = {
        {"/rec/part.m4a", "f0ec0d0e9815ad8b91bbc329.m4a"},
        {"/rec/part", "b5c8bf19ec4f2beb6e28d191"},
        {"/rec/PART.M4A", "529e7a3bd13080a2df9c0a72.M4A"},
        {"/rec/archive.tar.gz", "8043d9298e102b142c69a8c5.gz"},
        {"/rec/.m4a", "f5f92610a2487f155f1f4603"},
        {"/rec/dir.v2/part", "422e1bc96ec9caf33310a514"},
        {"/rec/part.", "93b91a5d57abef2520cb3d80"},
        {"/записи/встреча.mp4", "81b4e3a8fef28d19bcf78bf8.mp4"},
    };
    for (const NamingCase& c : cases) {
        EXPECT_EQ(MeetingMediaCache::fileName(QString::fromUtf8(c.remotePath)), QLatin1String(c.expected))
            << c.remotePath;
    }
}

TEST_F(MeetingMediaCacheTest, OneStorageObjectHasOneCopyWhateverHostQueryOrEncodingReachesIt)
{
    auto cache = makeCache();
    cache->adopt(recorded("a.m4a", "audio"), QStringLiteral("/a b.m4a"), kMeeting);

    const QString expected = meetingFolder() + QStringLiteral("/eba85ac001337bf3a395c3b2.m4a");
    for (const char* address : {"https://s1.example/a%20b.m4a?X-Sig=1",
                                "https://s2.example/a%20b.m4a?X-Sig=2#t", "http://127.0.0.1:9/a b.m4a"}) {
        const std::optional<QUrl> local = cache->cached(QUrl(QString::fromLatin1(address)), kMeeting);
        ASSERT_TRUE(local.has_value()) << address;
        EXPECT_EQ(local->toLocalFile().toStdString(), expected.toStdString()) << address;
    }
    EXPECT_FALSE(cache->cached(QUrl(QStringLiteral("https://s1.example/a%20b.m4a")), QStringLiteral("m-2")));
}

TEST_F(MeetingMediaCacheTest, AnIdentifierThatIsNotOneFolderNameTouchesNothing)
{
    auto cache = makeCache();
    const QString sentinel = m_dir.filePath(QStringLiteral("sentinel"));
    ASSERT_TRUE(writeFile(sentinel, "keep"));
    const MeetingPlayback playback{{storage(QStringLiteral("/rec/a.m4a"))}, {}};

    for (const QString& id : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
                              QStringLiteral("a") + QChar(0) + QStringLiteral("b")}) {
        EXPECT_FALSE(cache->directory(id).has_value());
        const QString file = recorded(QStringLiteral("x.m4a"), "bytes");
        cache->adopt(file, QStringLiteral("/rec/x.m4a"), id);
        EXPECT_TRUE(QFileInfo::exists(file));
        const MeetingPlayback resolved = cache->resolve(playback, id);
        EXPECT_EQ(resolved.audio, playback.audio);
        EXPECT_TRUE(cache->downloading().isEmpty());
        EXPECT_FALSE(cache->offlinePlayback(id).has_value());
        cache->remove(id);
    }
    EXPECT_TRUE(QFileInfo::exists(sentinel));
    EXPECT_FALSE(QFileInfo::exists(root()));
}

TEST_F(MeetingMediaCacheTest, AdoptingMovesTheFileInReplacingAnOlderCopyAndMarksItUsed)
{
    auto cache = makeCache();
    const QString remote = QStringLiteral("/rec/mixed.m4a");
    cache->adopt(recorded("first.m4a", "old"), remote, kMeeting);
    ASSERT_TRUE(QFileInfo::exists(cachedPath(remote)));
    setModified(cachedPath(remote), QDateTime::currentDateTimeUtc().addDays(-3));

    const QString second = recorded("second.m4a", "new copy");
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-2);
    cache->adopt(second, remote, kMeeting);

    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_EQ(readAll(cachedPath(remote)), "new copy");
    EXPECT_GE(QFileInfo(cachedPath(remote)).lastModified(), before);
    // Adopting never writes the index, and leaves nothing else in the folder.
    EXPECT_EQ(filesUnder(meetingFolder()), QStringList{MeetingMediaCache::fileName(remote)});
}

TEST_F(MeetingMediaCacheTest, AFailedAdoptIsLoggedAndLeavesTheOlderCopy)
{
    auto cache = makeCache();
    const QString remote = QStringLiteral("/rec/mixed.m4a");
    cache->adopt(recorded("first.m4a", "old"), remote, kMeeting);
    LogCapture log("kestro.MeetingMediaCache");

    cache->adopt(m_dir.filePath(QStringLiteral("recording/missing.m4a")), remote, kMeeting);
    cache->adopt(recorded("long.m4a", "x"), QStringLiteral("/rec/a.") + QString(300, QLatin1Char('e')),
                 kMeeting);

    ASSERT_EQ(log.messages().size(), 2);
    EXPECT_TRUE(log.messages().at(0).startsWith(QStringLiteral("adopt failed missing.m4a: ")));
    EXPECT_TRUE(log.messages().at(1).startsWith(QStringLiteral("adopt failed long.m4a: ")));
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(QStringLiteral("recording/long.m4a"))));
    EXPECT_EQ(readAll(cachedPath(remote)), "old");
    EXPECT_EQ(filesUnder(meetingFolder()).size(), 1);
}

struct EvictionCase
{
    const char* what;
    qint64 limit;
    // Each video: meeting, name, size and age in hours (its last use).
    QList<std::tuple<QString, QString, qint64, int>> files;
    QStringList evicted;
};

TEST_F(MeetingMediaCacheTest, VideosAreEvictedLeastRecentlyUsedFirstOnlyWhileAboveTheLimit)
{
    const QList<EvictionCase> cases{
        {"exactly at the limit", 100, {{"a", "v1.mp4", 40, 3}, {"b", "v2.mp4", 60, 1}}, {}},
        {"one byte more: the oldest goes, only it",
         100,
         {{"a", "v1.mp4", 40, 1}, {"b", "v2.mp4", 41, 5}, {"a", "v3.mp4", 20, 3}},
         {"b/v2.mp4"}},
        {"as many as needed, oldest first",
         100,
         {{"a", "v1.mp4", 50, 4}, {"a", "v2.mp4", 50, 3}, {"b", "v3.mp4", 50, 2}, {"b", "v4.mp4", 50, 1}},
         {"a/v1.mp4", "a/v2.mp4"}},
        {"other files neither count nor go",
         100,
         {{"a", "v1.mp4", 60, 1},
          {"a", "big.MP4", 500, 9},
          {"a", "audio.m4a", 500, 9},
          {"a", "playback.json", 500, 9},
          {"b", ".hidden.mp4", 50, 2}},
         {"b/.hidden.mp4"}},
    };
    for (const EvictionCase& c : cases) {
        QTemporaryDir dir;
        MeetingMediaCache cache(dir.path(), c.limit, storage());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const auto& [meeting, name, size, hours] : c.files) {
            const QString path = dir.path() + QLatin1Char('/') + meeting + QLatin1Char('/') + name;
            ASSERT_TRUE(writeFile(path, QByteArray(size, 'v')));
            setModified(path, now.addSecs(-3600 * hours));
        }
        LogCapture log("kestro.MeetingMediaCache");
        cache.trimVideos();

        QStringList expected;
        QStringList logged;
        for (const auto& [meeting, name, size, hours] : c.files) {
            const QString relative = meeting + QLatin1Char('/') + name;
            if (c.evicted.contains(relative)) {
                logged.append(QStringLiteral("evicted ") + name);
            } else {
                expected.append(relative);
            }
        }
        expected.sort();
        EXPECT_EQ(filesUnder(dir.path()), expected) << c.what;
        EXPECT_EQ(log.messages(), logged) << c.what;
    }
}

TEST_F(MeetingMediaCacheTest, AdoptingAVideoAppliesTheLimitAndAVideoAboveItGoesAtOnce)
{
    auto cache = makeCache(100);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    cache->adopt(recorded("v1.mp4", QByteArray(60, 'v')), QStringLiteral("/rec/v1.mp4"), QStringLiteral("a"));
    setModified(cachedPath(QStringLiteral("/rec/v1.mp4"), QStringLiteral("a")), now.addSecs(-60));
    cache->adopt(recorded("mixed.m4a", QByteArray(300, 'a')), QStringLiteral("/rec/mixed.m4a"),
                 QStringLiteral("a"));
    EXPECT_TRUE(QFileInfo::exists(cachedPath(QStringLiteral("/rec/v1.mp4"), QStringLiteral("a"))));

    cache->adopt(recorded("v2.mp4", QByteArray(60, 'v')), QStringLiteral("/rec/v2.mp4"), QStringLiteral("b"));
    EXPECT_FALSE(QFileInfo::exists(cachedPath(QStringLiteral("/rec/v1.mp4"), QStringLiteral("a"))));
    EXPECT_TRUE(QFileInfo::exists(cachedPath(QStringLiteral("/rec/v2.mp4"), QStringLiteral("b"))));
    EXPECT_TRUE(QFileInfo::exists(cachedPath(QStringLiteral("/rec/mixed.m4a"), QStringLiteral("a"))));

    // A video above the limit on its own goes right after it came, the older ones before it.
    cache->adopt(recorded("huge.mp4", QByteArray(101, 'v')), QStringLiteral("/rec/huge.mp4"),
                 QStringLiteral("b"));
    EXPECT_FALSE(QFileInfo::exists(cachedPath(QStringLiteral("/rec/huge.mp4"), QStringLiteral("b"))));
    EXPECT_FALSE(QFileInfo::exists(cachedPath(QStringLiteral("/rec/v2.mp4"), QStringLiteral("b"))));
    EXPECT_TRUE(QFileInfo::exists(cachedPath(QStringLiteral("/rec/mixed.m4a"), QStringLiteral("a"))));
}

TEST_F(MeetingMediaCacheTest, PlayingAVideoMakesItTheMostRecentlyUsed)
{
    auto cache = makeCache(100);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QUrl watched(QStringLiteral("https://s.example/rec/watched.mp4"));
    cache->adopt(recorded("watched.mp4", QByteArray(50, 'v')), watched.path(), QStringLiteral("a"));
    cache->adopt(recorded("other.mp4", QByteArray(50, 'v')), QStringLiteral("/rec/other.mp4"),
                 QStringLiteral("b"));
    setModified(cachedPath(watched.path(), QStringLiteral("a")), now.addDays(-2));
    setModified(cachedPath(QStringLiteral("/rec/other.mp4"), QStringLiteral("b")), now.addDays(-1));

    ASSERT_TRUE(cache->cached(watched, QStringLiteral("a")).has_value());
    cache->adopt(recorded("new.mp4", QByteArray(10, 'v')), QStringLiteral("/rec/new.mp4"),
                 QStringLiteral("b"));

    EXPECT_TRUE(QFileInfo::exists(cachedPath(watched.path(), QStringLiteral("a"))));
    EXPECT_FALSE(QFileInfo::exists(cachedPath(QStringLiteral("/rec/other.mp4"), QStringLiteral("b"))));
}

TEST_F(MeetingMediaCacheTest, ResolvingWritesTheIndexAnswersCachedPartsLocallyAndDownloadsTheRest)
{
    auto cache = makeCache();
    const QUrl first = serve(QStringLiteral("/media/m-1/first.m4a"), "first audio");
    const QUrl second = serve(QStringLiteral("/media/m-1/second.m4a"), "second audio");
    const QUrl video = serve(QStringLiteral("/media/m-1/screen.mp4"), "screen video");
    cache->adopt(recorded("first.m4a", "adopted audio"), first.path(), kMeeting);
    const MeetingPlayback playback{{first, second}, {{video, 12.5}}};

    const MeetingPlayback resolved = cache->resolve(playback, kMeeting);

    ASSERT_EQ(resolved.audio.size(), 2);
    EXPECT_EQ(resolved.audio.at(0), QUrl::fromLocalFile(cachedPath(first.path())));
    EXPECT_EQ(resolved.audio.at(1), second);
    ASSERT_EQ(resolved.videos.size(), 1);
    EXPECT_EQ(resolved.videos.at(0).url, video);
    EXPECT_EQ(resolved.videos.at(0).start, 12.5);
    EXPECT_EQ(readAll(meetingFolder() + QStringLiteral("/playback.json")),
              QStringLiteral(R"({"audio":["%1","%2"],"videos":[{"file":"%3","start":12.5}]})")
                  .arg(MeetingMediaCache::fileName(first.path()), MeetingMediaCache::fileName(second.path()),
                       MeetingMediaCache::fileName(video.path()))
                  .toUtf8());

    ASSERT_TRUE(settled(*cache));
    EXPECT_EQ(readAll(cachedPath(second.path())), "second audio");
    EXPECT_EQ(readAll(cachedPath(video.path())), "screen video");
    EXPECT_EQ(readAll(cachedPath(first.path())), "adopted audio");
    EXPECT_EQ(filesUnder(meetingFolder()).size(), 4);
    EXPECT_TRUE(server().requests(first.path()).isEmpty());
    for (const RecordedRequest& request : server().requests()) {
        EXPECT_FALSE(request.headers.contains("authorization"));
    }

    const MeetingPlayback again = cache->resolve(playback, kMeeting);
    EXPECT_EQ(again.audio, (QList<QUrl>{QUrl::fromLocalFile(cachedPath(first.path())),
                                        QUrl::fromLocalFile(cachedPath(second.path()))}));
    EXPECT_EQ(again.videos.at(0).url, QUrl::fromLocalFile(cachedPath(video.path())));
    EXPECT_TRUE(cache->downloading().isEmpty());
}

TEST_F(MeetingMediaCacheTest, APartBeingDownloadedIsFetchedOnceAndEachMeetingGetsItsOwnCopy)
{
    auto cache = makeCache();
    const QUrl part = answer(QStringLiteral("/media/shared.m4a"),
                             ScriptedResponse::raw(200, "slow audio", "audio/mp4").withDelay(300));
    const MeetingPlayback playback{{part}, {}};

    cache->resolve(playback, kMeeting);
    const MeetingPlayback during = cache->resolve(playback, kMeeting);
    cache->resolve(playback, QStringLiteral("m-2"));
    EXPECT_EQ(during.audio, QList<QUrl>{part});
    EXPECT_EQ(cache->downloading().size(), 2);

    ASSERT_TRUE(settled(*cache));
    EXPECT_EQ(server().requests(part.path()).size(), 2);
    EXPECT_EQ(readAll(cachedPath(part.path())), "slow audio");
    EXPECT_EQ(readAll(cachedPath(part.path(), QStringLiteral("m-2"))), "slow audio");
}

TEST_F(MeetingMediaCacheTest, AnyAnswerButAWholeOkLeavesNoFileAndTheNextLookupTriesAgain)
{
    struct Refusal
    {
        const char* what;
        ScriptedResponse response;
        bool logged;
    };
    const QList<Refusal> cases{
        {"forbidden", ScriptedResponse::raw(403, "<Error>AccessDenied</Error>", "application/xml"), false},
        {"not found", ScriptedResponse::raw(404, "<Error>NoSuchKey</Error>", "application/xml"), false},
        {"partial content", ScriptedResponse::raw(206, "part", "audio/mp4"), false},
        {"no content", ScriptedResponse::raw(204, {}, {}), false},
        {"cut off midway", ScriptedResponse::cutOff(200, QByteArray(4096, 'a'), 100), true},
        {"connection dropped", ScriptedResponse::dropped(), true},
    };
    for (const Refusal& c : cases) {
        QTemporaryDir dir;
        MeetingMediaCache cache(dir.path(), MeetingMediaCache::kVideoLimitBytes, storage());
        const QUrl part = answer(QStringLiteral("/media/refused.m4a"), c.response);
        server().clearRequests();
        LogCapture log("kestro.MeetingMediaCache");

        cache.resolve(MeetingPlayback{{part}, {}}, kMeeting);
        ASSERT_TRUE(settled(cache)) << c.what;
        EXPECT_EQ(filesUnder(dir.path()), QStringList{kMeeting + QStringLiteral("/playback.json")}) << c.what;
        EXPECT_EQ(log.messages().size(), c.logged ? 1 : 0) << c.what;
        if (c.logged) {
            EXPECT_TRUE(log.messages().value(0).startsWith(QStringLiteral("prefetch failed ") +
                                                           MeetingMediaCache::fileName(part.path()) +
                                                           QStringLiteral(": ")))
                << c.what;
            EXPECT_FALSE(log.messages().value(0).contains(QStringLiteral("sig="))) << c.what;
        }

        const qsizetype asked = server().requests(part.path()).size();
        EXPECT_GE(asked, 1) << c.what;
        cache.resolve(MeetingPlayback{{part}, {}}, kMeeting);
        ASSERT_TRUE(settled(cache)) << c.what;
        EXPECT_GT(server().requests(part.path()).size(), asked) << c.what;
    }
}

TEST_F(MeetingMediaCacheTest, OfflinePlaybackNeedsEveryAudioPartOfTheIndexAndKeepsThePresentVideos)
{
    auto cache = makeCache();
    // Storage that has none of them: the parts missing here stay missing.
    const QUrl a1 = storage(QStringLiteral("/rec/a1.m4a"));
    const QUrl a2 = storage(QStringLiteral("/rec/a2.m4a"));
    const QUrl a3 = storage(QStringLiteral("/rec/a3.m4a"));
    const QUrl v1 = storage(QStringLiteral("/rec/v1.mp4"));
    const QUrl v2 = storage(QStringLiteral("/rec/v2.mp4"));
    for (const QUrl& url : {a1, a2, v2}) {
        cache->adopt(recorded(QStringLiteral("f"), url.path().toUtf8()), url.path(), kMeeting);
    }
    EXPECT_FALSE(cache->offlinePlayback(kMeeting).has_value()) << "no index yet";

    // Written by an online lookup of three parts, two of them cached.
    cache->resolve(MeetingPlayback{{a1, a2, a3}, {{v1, 3}, {v2, 40.25}}}, kMeeting);
    ASSERT_TRUE(settled(*cache));
    EXPECT_FALSE(cache->offlinePlayback(kMeeting).has_value());

    cache->adopt(recorded(QStringLiteral("f"), "a3"), a3.path(), kMeeting);
    const std::optional<MeetingPlayback> offline = cache->offlinePlayback(kMeeting);
    ASSERT_TRUE(offline.has_value());
    EXPECT_EQ(offline->audio, (QList<QUrl>{QUrl::fromLocalFile(cachedPath(a1.path())),
                                           QUrl::fromLocalFile(cachedPath(a2.path())),
                                           QUrl::fromLocalFile(cachedPath(a3.path()))}));
    ASSERT_EQ(offline->videos.size(), 1);
    EXPECT_EQ(offline->videos.at(0).url, QUrl::fromLocalFile(cachedPath(v2.path())));
    EXPECT_EQ(offline->videos.at(0).start, 40.25);
}

TEST_F(MeetingMediaCacheTest, ADamagedOrEmptyIndexPlaysNothingAndTheNextOnlineLookupRewritesIt)
{
    auto cache = makeCache();
    const QUrl audio = storage(QStringLiteral("/rec/a.m4a"));
    const QUrl video = storage(QStringLiteral("/rec/v.mp4"));
    cache->adopt(recorded(QStringLiteral("a"), "a"), audio.path(), kMeeting);
    cache->adopt(recorded(QStringLiteral("v"), "v"), video.path(), kMeeting);
    const QString index = meetingFolder() + QStringLiteral("/playback.json");
    const QString name = MeetingMediaCache::fileName(audio.path());

    for (const QString& damaged :
         {QStringLiteral("not json"), QStringLiteral(R"(["%1"])").arg(name),
          QStringLiteral(R"({"audio":["%1"]})").arg(name),
          QStringLiteral(R"({"audio":"%1","videos":[]})").arg(name),
          QStringLiteral(R"({"audio":[1],"videos":[]})"),
          QStringLiteral(R"({"audio":["%1"],"videos":[{"file":"x"}]})").arg(name),
          QStringLiteral(R"({"audio":["%1"],"videos":[{"file":"x","start":"3"}]})").arg(name),
          QStringLiteral(R"({"audio":[],"videos":[]})")}) {
        ASSERT_TRUE(writeFile(index, damaged.toUtf8()));
        EXPECT_FALSE(cache->offlinePlayback(kMeeting).has_value()) << qPrintable(damaged);
    }

    // A playback without audio still writes its index, which plays nothing offline.
    cache->resolve(MeetingPlayback{{}, {{video, 0}}}, kMeeting);
    EXPECT_EQ(readAll(index), QStringLiteral(R"({"audio":[],"videos":[{"file":"%1","start":0}]})")
                                  .arg(MeetingMediaCache::fileName(video.path()))
                                  .toUtf8());
    EXPECT_FALSE(cache->offlinePlayback(kMeeting).has_value());

    // A start that JSON cannot hold leaves the earlier index as it was.
    cache->resolve(MeetingPlayback{{audio}, {{video, std::numeric_limits<double>::quiet_NaN()}}}, kMeeting);
    EXPECT_FALSE(cache->offlinePlayback(kMeeting).has_value());

    cache->resolve(MeetingPlayback{{audio}, {{video, 7}}}, kMeeting);
    const std::optional<MeetingPlayback> offline = cache->offlinePlayback(kMeeting);
    ASSERT_TRUE(offline.has_value());
    EXPECT_EQ(offline->audio, QList<QUrl>{QUrl::fromLocalFile(cachedPath(audio.path()))});
    EXPECT_EQ(offline->videos.at(0).start, 7);
}

// An index names files of its meeting's folder only: paths elsewhere, climbs out of the folder and
// links are never played or exported, whatever the index says.
TEST_F(MeetingMediaCacheTest, AnIndexNamingFilesOutsideTheMeetingsFolderPlaysNothingFromThere)
{
    auto cache = makeCache();
    const QUrl audio = storage(QStringLiteral("/rec/a.m4a"));
    cache->adopt(recorded(QStringLiteral("a"), "a"), audio.path(), kMeeting);
    const QString own = MeetingMediaCache::fileName(audio.path());
    const QString index = meetingFolder() + QStringLiteral("/playback.json");
    const QString secret = m_dir.filePath(QStringLiteral("secret.m4a"));
    ASSERT_TRUE(writeFile(secret, "secret"));
    const QString linkName = QStringLiteral("0123456789abcdef01234567.m4a");
    ASSERT_TRUE(QFile::link(secret, meetingFolder() + QLatin1Char('/') + linkName));

    for (const QString& foreign : {QStringLiteral("/etc/passwd"), QStringLiteral("../../secret.m4a"),
                                   QStringLiteral("sub/") + own, linkName, QStringLiteral("..")}) {
        ASSERT_TRUE(
            writeFile(index, QStringLiteral(R"({"audio":["%1"],"videos":[]})").arg(foreign).toUtf8()));
        EXPECT_FALSE(cache->offlinePlayback(kMeeting).has_value()) << qPrintable(foreign);

        ASSERT_TRUE(writeFile(index, QStringLiteral(R"({"audio":["%1"],"videos":[{"file":"%2","start":1}]})")
                                         .arg(own, foreign)
                                         .toUtf8()));
        const std::optional<MeetingPlayback> offline = cache->offlinePlayback(kMeeting);
        ASSERT_TRUE(offline.has_value()) << qPrintable(foreign);
        EXPECT_TRUE(offline->videos.isEmpty()) << qPrintable(foreign);
    }
}

// The index is written whole or not at all: on a full disk the earlier one stays and still plays.
TEST(MeetingMediaCacheFullDiskTest, AFullDiskKeepsTheEarlierIndex)
{
    KESTRO_RUN_ON_SMALL_DISK(128);
    StorageTransfer storage;
    MeetingMediaCache cache(SmallDisk::folder() + QStringLiteral("/MeetingMedia"),
                            MeetingMediaCache::kVideoLimitBytes, storage);
    const QUrl audio(QStringLiteral("http://127.0.0.1:9/rec/a.m4a"));
    QTemporaryDir recording;
    const QString part = recording.filePath(QStringLiteral("a.m4a"));
    ASSERT_TRUE(writeFile(part, "audio"));
    cache.adopt(part, audio.path(), kMeeting);
    const QString index =
        SmallDisk::folder() + QStringLiteral("/MeetingMedia/") + kMeeting + QStringLiteral("/playback.json");
    MeetingPlayback first;
    first.audio = {audio};
    cache.resolve(first, kMeeting);
    const QByteArray written = readAll(index);
    ASSERT_FALSE(written.isEmpty());
    SmallDisk::fill(SmallDisk::folder());

    MeetingPlayback longer = first;
    for (int i = 0; i < 400; ++i) {
        longer.videos.append({QUrl(QStringLiteral("http://127.0.0.1:9/rec/v%1.mp4").arg(i)), double(i)});
    }
    cache.resolve(longer, kMeeting);

    EXPECT_EQ(readAll(index), written);
    ASSERT_TRUE(cache.offlinePlayback(kMeeting).has_value());
}

QCoro::Task<std::optional<QString>> uploadToken()
{
    co_return QStringLiteral("cache-token");
}

TEST_F(MeetingMediaCacheTest, TheUploadQueueHandsOverTheMixedAudioAndTheScreenVideosAsTheyAreSent)
{
    qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toLocal8Bit());
    server().acceptToken(QStringLiteral("cache-token"));
    std::shared_ptr<SecretaryPeer> peer = SecretaryPeer::install(server());
    const QString recording = MeetingUploadFolders::directory(QStringLiteral("REC"));
    MeetingUploadManifest manifest;
    manifest.createdAt = 800000000;
    for (const auto& [kind, name] :
         {std::pair{"audio", "audio-0.m4a"}, std::pair{"mic", "mic-0.m4a"},
          std::pair{"system", "system-0.m4a"}, std::pair{"video", "screen-0.mp4"}}) {
        ASSERT_TRUE(writeFile(QDir(recording).filePath(QLatin1String(name)), QByteArray(kind) + " bytes"));
        manifest.files.append({QLatin1String(kind), QLatin1String(name), std::nullopt});
    }
    manifest.files.last().startOffset = 2.5;
    ASSERT_TRUE(manifest.save(recording));
    auto cache = makeCache();

    MeetingUploadQueue queue(ApiTestServer::baseUrl(), &uploadToken, {}, cache.get());
    const MeetingUploadQueue::RunResult ran = QCoro::waitFor(queue.run(recording));
    ASSERT_TRUE(ran.has_value());
    ASSERT_TRUE(ran->publicRef.has_value());
    const QString ref = *ran->publicRef;
    EXPECT_FALSE(QFileInfo::exists(recording));

    // What the server then gives for playback is all here; storage is not asked.
    SecretaryAPIClient client(ApiTestServer::restClient(), &uploadToken);
    const auto playback = QCoro::waitFor(client.playback(ref));
    ASSERT_TRUE(playback.has_value());
    ASSERT_EQ(playback->audio.size(), 1);
    ASSERT_EQ(playback->videos.size(), 1);
    QStringList expected{MeetingMediaCache::fileName(playback->audio.first().path()),
                         MeetingMediaCache::fileName(playback->videos.first().url.path())};
    expected.sort();
    EXPECT_EQ(filesUnder(meetingFolder(ref)), expected);
    server().clearRequests();
    const MeetingPlayback resolved = cache->resolve(*playback, ref);
    EXPECT_EQ(readAll(resolved.audio.first().toLocalFile()), "audio bytes");
    EXPECT_EQ(readAll(resolved.videos.first().url.toLocalFile()), "video bytes");
    EXPECT_EQ(resolved.videos.first().start, 2.5);
    EXPECT_TRUE(cache->downloading().isEmpty());
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(MeetingMediaCacheTest, RemovingAMeetingDeletesItsFolderOnly)
{
    auto cache = makeCache();
    cache->adopt(recorded(QStringLiteral("a"), "a"), QStringLiteral("/rec/a.m4a"), QStringLiteral("gone"));
    cache->adopt(recorded(QStringLiteral("b"), "b"), QStringLiteral("/rec/a.m4a"), QStringLiteral("kept"));
    LogCapture log("kestro.MeetingMediaCache");

    cache->remove(QStringLiteral("gone"));
    cache->remove(QStringLiteral("never-cached"));

    EXPECT_FALSE(QFileInfo::exists(meetingFolder(QStringLiteral("gone"))));
    EXPECT_EQ(filesUnder(root()), QStringList{QStringLiteral("kept/") +
                                              MeetingMediaCache::fileName(QStringLiteral("/rec/a.m4a"))});
    EXPECT_TRUE(log.messages().isEmpty());
}

} // namespace
