/*
 * Checks how a media cache names, adopts, finds and evicts local copies of recordings, using real
 * files in temporary folders. A recording enters through adopt, which moves it into its meeting's
 * folder under a name derived from the remote path; cached derives the same name from a URL to
 * find it again. A file's modification time stands for its last use, so the tests age files after
 * adopting them and before the call that may evict. The size limit covers the videos of all
 * meetings together.
 */
#include "MeetingMediaCacheFixture.h"

namespace {

using namespace MeetingMediaCacheSuite;

struct NamingCase
{
    const char* remotePath;
    const char* expected;
};

// The name is 24 hex digits plus whatever follows the last dot of the last path segment. So
// archive.tar.gz keeps only .gz, the dot in dir.v2 is no extension, and a leading dot (.m4a) or a
// trailing one (part.) gives none. The digests are written out because a copy filed under one name
// is not found under another: the scheme has to stay stable.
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
    // The copy is filed under the decoded path, with a space. A lookup has to decode %20 and
    // ignore scheme, host, port, query and fragment, or an address with a new signature would miss
    // the copy.
    cache->adopt(recorded("a.m4a", "audio"), QStringLiteral("/a b.m4a"), kMeeting);

    const QString expected = meetingFolder() + QStringLiteral("/eba85ac001337bf3a395c3b2.m4a");
    for (const char* address : {"https://s1.example/a%20b.m4a?X-Sig=1",
                                "https://s2.example/a%20b.m4a?X-Sig=2#t", "http://127.0.0.1:9/a b.m4a"}) {
        const std::optional<QUrl> local = cache->cached(QUrl(QString::fromLatin1(address)), kMeeting);
        ASSERT_TRUE(local.has_value()) << address;
        EXPECT_EQ(local->toLocalFile().toStdString(), expected.toStdString()) << address;
    }
    // The meeting is part of the key: the same path under m-2 leads to another folder, where
    // nothing was adopted.
    EXPECT_FALSE(cache->cached(QUrl(QStringLiteral("https://s1.example/a%20b.m4a")), QStringLiteral("m-2")));
}

TEST_F(MeetingMediaCacheTest, AnIdentifierThatIsNotOneFolderNameTouchesNothing)
{
    auto cache = makeCache();
    const QString sentinel = m_dir.filePath(QStringLiteral("sentinel"));
    ASSERT_TRUE(writeFile(sentinel, "keep"));
    const MeetingPlayback playback{{storage(QStringLiteral("/rec/a.m4a"))}, {}};

    // Used as a path, an empty id or . would mean the cache root itself, .. its parent and a/b a
    // nested folder, while a zero character ends the string early for C file functions. For remove
    // that would mean deleting the wrong tree.
    for (const QString& id : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
                              QStringLiteral("a") + QChar(0) + QStringLiteral("b")}) {
        EXPECT_FALSE(cache->directory(id).has_value());
        const QString file = recorded(QStringLiteral("x.m4a"), "bytes");
        cache->adopt(file, QStringLiteral("/rec/x.m4a"), id);
        EXPECT_TRUE(QFileInfo::exists(file));
        // With no folder to hold a copy, resolve has to hand back the remote address unchanged and
        // start no download.
        const MeetingPlayback resolved = cache->resolve(playback, id);
        EXPECT_EQ(resolved.audio, playback.audio);
        EXPECT_TRUE(cache->downloading().isEmpty());
        EXPECT_FALSE(cache->offlinePlayback(id).has_value());
        cache->remove(id);
    }
    EXPECT_TRUE(QFileInfo::exists(sentinel));
    // The id is refused before any folder is made, so not even the root appears.
    EXPECT_FALSE(QFileInfo::exists(root()));
}

TEST_F(MeetingMediaCacheTest, AdoptingMovesTheFileInReplacingAnOlderCopyAndMarksItUsed)
{
    auto cache = makeCache();
    const QString remote = QStringLiteral("/rec/mixed.m4a");
    cache->adopt(recorded("first.m4a", "old"), remote, kMeeting);
    ASSERT_TRUE(QFileInfo::exists(cachedPath(remote)));
    // The first copy is aged by three days so that its own time cannot satisfy the check of
    // lastModified below.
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

    // Two ways to fail: the source does not exist, or the target name is too long. The second
    // comes to 24 + 1 + 300 = 325 characters, above the 255 that common file systems allow, and
    // its source has to stay where it was.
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
    // Paths as meeting/name. Their order here does not matter, but files has to list the evicted
    // ones oldest first, because the expected log is built in the order of files.
    QStringList evicted;
};

TEST_F(MeetingMediaCacheTest, VideosAreEvictedLeastRecentlyUsedFirstOnlyWhileAboveTheLimit)
{
    // Against the limit of 100: 40 + 60 fits exactly; 40 + 41 + 20 = 101 loses the 41 last used
    // five hours ago; four times 50 loses two and stops at 100. In the last case only names ending
    // in lower-case .mp4 count, hidden ones included: 60 + 50 = 110, and the hidden one is older.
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
    // Ageing v1 settles which file goes when v2 makes it 60 + 60 = 120; files written moments
    // apart could carry the same time.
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
    // 60 + 101 = 161, and without v2 there are still 101, so the new file goes too.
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
    // Set after both adopts, since adopting marks a file used. watched is now the older one and
    // would go first if it were not played.
    setModified(cachedPath(watched.path(), QStringLiteral("a")), now.addDays(-2));
    setModified(cachedPath(QStringLiteral("/rec/other.mp4"), QStringLiteral("b")), now.addDays(-1));

    // The lookup itself counts as use and renews the file's time. Then 50 + 50 + 10 = 110 has to
    // shed one file, and the oldest is now other.
    ASSERT_TRUE(cache->cached(watched, QStringLiteral("a")).has_value());
    cache->adopt(recorded("new.mp4", QByteArray(10, 'v')), QStringLiteral("/rec/new.mp4"),
                 QStringLiteral("b"));

    EXPECT_TRUE(QFileInfo::exists(cachedPath(watched.path(), QStringLiteral("a"))));
    EXPECT_FALSE(QFileInfo::exists(cachedPath(QStringLiteral("/rec/other.mp4"), QStringLiteral("b"))));
}

} // namespace
