/*
 * Checks how the media cache remembers a meeting's playback and serves it with or without the
 * network. Resolving an online playback writes playback.json into the meeting's folder, swaps
 * cached parts for local addresses and starts downloads for the others. Offline playback is then
 * built from that index and the files present. Parts also arrive by adoption, directly or from the
 * upload queue, and this writes no index. The tests cover failed downloads, damaged or hostile
 * indexes, a full disk and removal.
 */
#include "MeetingMediaCacheFixture.h"

namespace {

using namespace MeetingMediaCacheSuite;

TEST_F(MeetingMediaCacheTest, ResolvingWritesTheIndexAnswersCachedPartsLocallyAndDownloadsTheRest)
{
    auto cache = makeCache();
    const QUrl first = serve(QStringLiteral("/media/m-1/first.m4a"), "first audio");
    const QUrl second = serve(QStringLiteral("/media/m-1/second.m4a"), "second audio");
    const QUrl video = serve(QStringLiteral("/media/m-1/screen.mp4"), "screen video");
    // The adopted bytes differ from those the server would give, so the later comparison shows
    // that the adopted file was not replaced.
    cache->adopt(recorded("first.m4a", "adopted audio"), first.path(), kMeeting);
    const MeetingPlayback playback{{first, second}, {{video, 12.5}}};

    const MeetingPlayback resolved = cache->resolve(playback, kMeeting);

    ASSERT_EQ(resolved.audio.size(), 2);
    EXPECT_EQ(resolved.audio.at(0), QUrl::fromLocalFile(cachedPath(first.path())));
    // The answer does not wait for downloads: a part that is still missing keeps its remote
    // address.
    EXPECT_EQ(resolved.audio.at(1), second);
    ASSERT_EQ(resolved.videos.size(), 1);
    EXPECT_EQ(resolved.videos.at(0).url, video);
    EXPECT_EQ(resolved.videos.at(0).start, 12.5);
    // The index is compared byte for byte. It lists file names instead of addresses and includes
    // the parts that are not downloaded yet.
    EXPECT_EQ(readAll(meetingFolder() + QStringLiteral("/playback.json")),
              QStringLiteral(R"({"audio":["%1","%2"],"videos":[{"file":"%3","start":12.5}]})")
                  .arg(MeetingMediaCache::fileName(first.path()), MeetingMediaCache::fileName(second.path()),
                       MeetingMediaCache::fileName(video.path()))
                  .toUtf8());

    ASSERT_TRUE(settled(*cache));
    EXPECT_EQ(readAll(cachedPath(second.path())), "second audio");
    EXPECT_EQ(readAll(cachedPath(video.path())), "screen video");
    EXPECT_EQ(readAll(cachedPath(first.path())), "adopted audio");
    // Three parts and the index make four; a temporary file left by a download would make it five.
    EXPECT_EQ(filesUnder(meetingFolder()).size(), 4);
    EXPECT_TRUE(server().requests(first.path()).isEmpty());
    // Storage requests must not carry the API's authorization header.
    for (const RecordedRequest& request : server().requests()) {
        EXPECT_FALSE(request.headers.contains("authorization"));
    }

    const MeetingPlayback again = cache->resolve(playback, kMeeting);
    EXPECT_EQ(again.audio, (QList<QUrl>{QUrl::fromLocalFile(cachedPath(first.path())),
                                        QUrl::fromLocalFile(cachedPath(second.path()))}));
    EXPECT_EQ(again.videos.at(0).url, QUrl::fromLocalFile(cachedPath(video.path())));
    // Checked without waiting, so the second lookup is shown to start no download at all.
    EXPECT_TRUE(cache->downloading().isEmpty());
}

TEST_F(MeetingMediaCacheTest, APartBeingDownloadedIsFetchedOnceAndEachMeetingGetsItsOwnCopy)
{
    auto cache = makeCache();
    // The delay of 300 ms keeps the first download running while the next two lookups are made.
    const QUrl part = answer(QStringLiteral("/media/shared.m4a"),
                             ScriptedResponse::raw(200, "slow audio", "audio/mp4").withDelay(300));
    const MeetingPlayback playback{{part}, {}};

    cache->resolve(playback, kMeeting);
    const MeetingPlayback during = cache->resolve(playback, kMeeting);
    cache->resolve(playback, QStringLiteral("m-2"));
    EXPECT_EQ(during.audio, QList<QUrl>{part});
    // Three lookups give two downloads, one per meeting: the repeated lookup for the first meeting
    // joins the one already running.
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
    // The 206 and 204 answers are successes in HTTP terms, yet neither is a whole file, so nothing
    // is kept. The last two cases break the transfer itself, and these are the ones that leave a
    // log line.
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
        // Each case gets its own folder and cache, so nothing carries over from the case before.
        MeetingMediaCache cache(dir.path(), MeetingMediaCache::kVideoLimitBytes, storage());
        const QUrl part = answer(QStringLiteral("/media/refused.m4a"), c.response);
        server().clearRequests();
        LogCapture log("kestro.MeetingMediaCache");

        cache.resolve(MeetingPlayback{{part}, {}}, kMeeting);
        ASSERT_TRUE(settled(cache)) << c.what;
        // Just the index remains: neither the error body nor the bytes received before the break
        // are stored.
        EXPECT_EQ(filesUnder(dir.path()), QStringList{kMeeting + QStringLiteral("/playback.json")}) << c.what;
        EXPECT_EQ(log.messages().size(), c.logged ? 1 : 0) << c.what;
        if (c.logged) {
            EXPECT_TRUE(log.messages().value(0).startsWith(QStringLiteral("prefetch failed ") +
                                                           MeetingMediaCache::fileName(part.path()) +
                                                           QStringLiteral(": ")))
                << c.what;
            // The message names the cached file instead of the address, whose query holds the
            // signature.
            EXPECT_FALSE(log.messages().value(0).contains(QStringLiteral("sig="))) << c.what;
        }

        // A lower bound, since one lookup may ask more than once. The later check compares against
        // this count instead of a fixed number.
        const qsizetype asked = server().requests(part.path()).size();
        EXPECT_GE(asked, 1) << c.what;
        cache.resolve(MeetingPlayback{{part}, {}}, kMeeting);
        ASSERT_TRUE(settled(cache)) << c.what;
        // A failure is not remembered: the part is requested again at the next lookup.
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
    // Leaves a3 and v1 uncached, one missing part of each kind.
    for (const QUrl& url : {a1, a2, v2}) {
        cache->adopt(recorded(QStringLiteral("f"), url.path().toUtf8()), url.path(), kMeeting);
    }
    // The parts alone are not enough, since the index is what says which files belong to the
    // playback and in what order.
    EXPECT_FALSE(cache->offlinePlayback(kMeeting).has_value()) << "no index yet";

    // Written by an online lookup of three parts, two of them cached.
    cache->resolve(MeetingPlayback{{a1, a2, a3}, {{v1, 3}, {v2, 40.25}}}, kMeeting);
    // The downloads of a3 and v1 have ended in 404 by now, so the state below cannot change by
    // itself.
    ASSERT_TRUE(settled(*cache));
    EXPECT_FALSE(cache->offlinePlayback(kMeeting).has_value());

    // No new lookup is needed after this: the index already names a3, and the files are checked
    // when offline playback is asked for.
    cache->adopt(recorded(QStringLiteral("f"), "a3"), a3.path(), kMeeting);
    const std::optional<MeetingPlayback> offline = cache->offlinePlayback(kMeeting);
    ASSERT_TRUE(offline.has_value());
    EXPECT_EQ(offline->audio, (QList<QUrl>{QUrl::fromLocalFile(cachedPath(a1.path())),
                                           QUrl::fromLocalFile(cachedPath(a2.path())),
                                           QUrl::fromLocalFile(cachedPath(a3.path()))}));
    // The missing v1 is left out instead of spoiling the playback, and v2 keeps its own start.
    ASSERT_EQ(offline->videos.size(), 1);
    EXPECT_EQ(offline->videos.at(0).url, QUrl::fromLocalFile(cachedPath(v2.path())));
    EXPECT_EQ(offline->videos.at(0).start, 40.25);
}

TEST_F(MeetingMediaCacheTest, ADamagedOrEmptyIndexPlaysNothingAndTheNextOnlineLookupRewritesIt)
{
    auto cache = makeCache();
    const QUrl audio = storage(QStringLiteral("/rec/a.m4a"));
    const QUrl video = storage(QStringLiteral("/rec/v.mp4"));
    // Both parts are cached, so a refusal below can come from the index alone.
    cache->adopt(recorded(QStringLiteral("a"), "a"), audio.path(), kMeeting);
    cache->adopt(recorded(QStringLiteral("v"), "v"), video.path(), kMeeting);
    const QString index = meetingFolder() + QStringLiteral("/playback.json");
    const QString name = MeetingMediaCache::fileName(audio.path());

    // In order: no JSON, an array at the top, no videos list, audio that is not a list, a number
    // as a name, a video without a start, a start given as text, and a well-formed index with no
    // audio. One bad video entry voids the whole index, even though its audio is cached.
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
    // The audio is cached, so an index naming it would play. Getting nothing shows that the
    // earlier index without audio is still in place.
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
    // The link sits in the meeting's own folder under a plain name without any path, so its name
    // alone does not show that it leads outside.
    const QString linkName = QStringLiteral("0123456789abcdef01234567.m4a");
    ASSERT_TRUE(QFile::link(secret, meetingFolder() + QLatin1Char('/') + linkName));

    // From the meeting's folder, "../../secret.m4a" leads to the file written above. It exists, so
    // a refusal is not merely due to a missing file.
    for (const QString& foreign : {QStringLiteral("/etc/passwd"), QStringLiteral("../../secret.m4a"),
                                   QStringLiteral("sub/") + own, linkName, QStringLiteral("..")}) {
        ASSERT_TRUE(
            writeFile(index, QStringLiteral(R"({"audio":["%1"],"videos":[]})").arg(foreign).toUtf8()));
        // A foreign name among the audio parts refuses the whole playback.
        EXPECT_FALSE(cache->offlinePlayback(kMeeting).has_value()) << qPrintable(foreign);

        ASSERT_TRUE(writeFile(index, QStringLiteral(R"({"audio":["%1"],"videos":[{"file":"%2","start":1}]})")
                                         .arg(own, foreign)
                                         .toUtf8()));
        const std::optional<MeetingPlayback> offline = cache->offlinePlayback(kMeeting);
        ASSERT_TRUE(offline.has_value()) << qPrintable(foreign);
        // A foreign video is just dropped, like a missing one, and the audio still plays.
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
    // Adopted while there is still room, so that offline playback later depends on the index
    // alone.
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
    // Each video adds over 20 bytes to the index besides its file name, so 400 of them need more
    // than 8000 bytes, far beyond the first index.
    for (int i = 0; i < 400; ++i) {
        longer.videos.append({QUrl(QStringLiteral("http://127.0.0.1:9/rec/v%1.mp4").arg(i)), double(i)});
    }
    cache.resolve(longer, kMeeting);

    // Equal bytes mean the failed write neither truncated the earlier index nor replaced it with a
    // partial one.
    EXPECT_EQ(readAll(index), written);
    ASSERT_TRUE(cache.offlinePlayback(kMeeting).has_value());
}

// Gives the queue and the API client the token that the test server is told to accept.
QCoro::Task<std::optional<QString>> uploadToken()
{
    co_return QStringLiteral("cache-token");
}

TEST_F(MeetingMediaCacheTest, TheUploadQueueHandsOverTheMixedAudioAndTheScreenVideosAsTheyAreSent)
{
    // Set before the upload folder is looked up, so that the recording lies inside the test's
    // temporary folder.
    qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toLocal8Bit());
    server().acceptToken(QStringLiteral("cache-token"));
    std::shared_ptr<SecretaryPeer> peer = SecretaryPeer::install(server());
    const QString recording = MeetingUploadFolders::directory(QStringLiteral("REC"));
    MeetingUploadManifest manifest;
    manifest.createdAt = 800000000;
    for (const auto& [kind, name] :
         {std::pair{"audio", "audio-0.m4a"}, std::pair{"mic", "mic-0.m4a"},
          std::pair{"system", "system-0.m4a"}, std::pair{"video", "screen-0.mp4"}}) {
        // The content names its kind, as in "audio bytes", so the checks below can tell which file
        // reached the cache.
        ASSERT_TRUE(writeFile(QDir(recording).filePath(QLatin1String(name)), QByteArray(kind) + " bytes"));
        manifest.files.append({QLatin1String(kind), QLatin1String(name), std::nullopt});
    }
    // The last entry is the video; a new kind added after it in the list above would receive this
    // offset instead.
    manifest.files.last().startOffset = 2.5;
    ASSERT_TRUE(manifest.save(recording));
    auto cache = makeCache();

    // The queue gets a plain pointer to the cache. The cache is declared first and so outlives the
    // queue.
    MeetingUploadQueue queue(ApiTestServer::baseUrl(), &uploadToken, {}, cache.get());
    const MeetingUploadQueue::RunResult ran = QCoro::waitFor(queue.run(recording));
    ASSERT_TRUE(ran.has_value());
    ASSERT_TRUE(ran->publicRef.has_value());
    const QString ref = *ran->publicRef;
    // The recording's folder is gone after a complete upload, so the cached copies must stand on
    // their own.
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
    // Exactly two files: the microphone and system tracks are not handed over, and there is no
    // playback.json before the first lookup.
    EXPECT_EQ(filesUnder(meetingFolder(ref)), expected);
    // Drops the requests of the upload and the playback call, so that the final check sees those
    // of the lookup alone.
    server().clearRequests();
    const MeetingPlayback resolved = cache->resolve(*playback, ref);
    EXPECT_EQ(readAll(resolved.audio.first().toLocalFile()), "audio bytes");
    EXPECT_EQ(readAll(resolved.videos.first().url.toLocalFile()), "video bytes");
    // The offset has travelled from the manifest through the server into the playback.
    EXPECT_EQ(resolved.videos.first().start, 2.5);
    EXPECT_TRUE(cache->downloading().isEmpty());
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(MeetingMediaCacheTest, RemovingAMeetingDeletesItsFolderOnly)
{
    auto cache = makeCache();
    // Both meetings hold a part with the same remote path and so the same file name; just the
    // folder tells them apart.
    cache->adopt(recorded(QStringLiteral("a"), "a"), QStringLiteral("/rec/a.m4a"), QStringLiteral("gone"));
    cache->adopt(recorded(QStringLiteral("b"), "b"), QStringLiteral("/rec/a.m4a"), QStringLiteral("kept"));
    LogCapture log("kestro.MeetingMediaCache");

    cache->remove(QStringLiteral("gone"));
    // Removing a meeting that has no folder does nothing and logs nothing.
    cache->remove(QStringLiteral("never-cached"));

    EXPECT_FALSE(QFileInfo::exists(meetingFolder(QStringLiteral("gone"))));
    EXPECT_EQ(filesUnder(root()), QStringList{QStringLiteral("kept/") +
                                              MeetingMediaCache::fileName(QStringLiteral("/rec/a.m4a"))});
    EXPECT_TRUE(log.messages().isEmpty());
}

} // namespace
