/*
 * Tests what a tracker of meeting uploads shows and forgets, and the sentences that explain upload
 * failures to the user. Progress reports are fed to applyProgress by hand, while uploads start
 * from recordings left on disk and run through retry against a shared local server, whose peer can
 * be told to drop connections. State is kept under two keys: errors go by folder id, progress and
 * the stalled check by the meeting's reference, so one meeting can own several folders. The tests
 * of the sentences need neither disk nor server.
 */
#include "Services/MeetingStore/MeetingUploadTracker.h"

#include "ApiTestServer.h"
#include "SecretaryPeer.h"
#include "Services/MeetingStore/MeetingList.h"
#include "Services/MeetingStore/MeetingUploadFailure.h"
#include "Services/MeetingUpload/MeetingUploadFolders.h"
#include "Services/MeetingUpload/MeetingUploadQueue.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <QCoroTask>

#include <gtest/gtest.h>

namespace {

const QString kTrackerToken = QStringLiteral("tracker-token");

// The token is taken by value so that it lives in the coroutine's frame and does not depend on the
// caller's string.
QCoro::Task<std::optional<QString>> trackerTokenOf(std::optional<QString> token)
{
    co_return token;
}

// The lambda calls a coroutine but is not one itself, so the task it returns does not need the
// lambda to stay alive.
AccessTokenProvider trackerTokens()
{
    return [] { return trackerTokenOf(kTrackerToken); };
}

// With a total of 100, sent is also the percentage.
MeetingUploadProgress audio(qint64 sent)
{
    return MeetingUploadProgress{MeetingUploadProgress::Stage::audio, sent, 100};
}

class MeetingUploadTrackerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Points the user's data directory at the temporary home, so that the recordings left by a
        // test stay out of the real one. It has to happen before a test asks for an upload folder.
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        // The server is shared between tests, so the requests of an earlier one are cleared here.
        ApiTestServer::instance().clearRequests();
        ApiTestServer::instance().acceptToken(kTrackerToken);
        m_peer = SecretaryPeer::install(ApiTestServer::instance());
    }

    // The tracker is given a way to build its queue and not a finished queue, because the progress
    // handler that the queue's constructor needs is supplied by the tracker. An empty factory
    // makes a tracker without a queue.
    static MeetingUploadTracker::UploadQueueFactory queues()
    {
        return [](UploadMeter::Handler onProgress) {
            return std::make_unique<MeetingUploadQueue>(ApiTestServer::baseUrl(), trackerTokens(),
                                                        std::move(onProgress));
        };
    }

    // A stopped recording of the meeting `ref` waiting in its folder `id`; `goneKinds` are tracks
    // the manifest lists whose files are not there.
    static void leaveRecording(const QString& id, const std::optional<QString>& ref,
                               const QString& title = {}, const QStringList& goneKinds = {})
    {
        const QString folder = MeetingUploadFolders::directory(id);
        // A failed ASSERT in this helper leaves only the helper; the calling test goes on with the
        // failure recorded.
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/audio-0.m4a"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, 'a'));
        file.close();
        MeetingUploadManifest manifest;
        manifest.publicRef = ref;
        MeetingUploadManifest::File audioFile;
        audioFile.kind = QStringLiteral("audio");
        audioFile.name = QStringLiteral("audio-0.m4a");
        manifest.files.append(audioFile);
        manifest.title = title;
        for (const QString& kind : goneKinds) {
            MeetingUploadManifest::File gone;
            gone.kind = kind;
            // Listed in the manifest but not written to disk, which is what makes the track a gone
            // one.
            gone.name = kind + QStringLiteral("-0.m4a");
            manifest.files.append(gone);
        }
        ASSERT_TRUE(manifest.save(folder));
    }

    // The fixture is built anew for each test, so counts of pending recordings cover only what
    // that test left.
    QTemporaryDir m_home;
    std::shared_ptr<SecretaryPeer> m_peer;
    MeetingList m_list{nullptr, nullptr, false};
};

// The queue reports from its own thread, so reports may arrive out of order: only one newer than
// the last taken for the same meeting counts, and only a change of stage or whole percent is
// published.
TEST_F(MeetingUploadTrackerTest, AProgressReportOlderThanTheLastTakenIsIgnored)
{
    // No queue here: reports come only from the calls below, which fixes their order and numbers.
    MeetingUploadTracker tracker({}, nullptr, m_list);
    QSignalSpy published(&tracker, &MeetingUploadTracker::progressChanged);
    struct Step
    {
        const char* what;
        QString ref;
        // No value means that the upload has ended.
        std::optional<MeetingUploadProgress> report;
        qint64 seq;
        // What meeting a shows after the step, also when the step reports on b.
        std::optional<MeetingUploadProgress> shownForA;
        bool publishes;
    };
    const QString a = QStringLiteral("a");
    const QString b = QStringLiteral("b");
    // 10 of 100 is taken under number 5, so 3 and a second 5 are refused. 105 of 1000 is newer,
    // but 10.5% is still 10 whole percent, so nothing is published and the shown report stays.
    // Number 2 counts for b although a has reached 7. The end of the upload, number 8, removes the
    // entry, yet its number has to be remembered: otherwise the late 7 would bring the finished
    // upload back.
    const Step steps[] = {
        {"first report", a, audio(10), 5, audio(10), true},
        {"older report", a, audio(50), 3, audio(10), false},
        {"same number again", a, audio(50), 5, audio(10), false},
        {"newer, same percent", a, MeetingUploadProgress{MeetingUploadProgress::Stage::audio, 105, 1000}, 6,
         audio(10), false},
        {"older end of the upload", a, std::nullopt, 4, audio(10), false},
        {"newer report", a, audio(60), 7, audio(60), true},
        {"another meeting counts on its own", b, audio(1), 2, audio(60), true},
        {"newer end of the upload", a, std::nullopt, 8, std::nullopt, true},
        {"late report after the end", a, audio(70), 7, std::nullopt, false},
    };
    for (const Step& step : steps) {
        published.clear();
        tracker.applyProgress(step.ref, step.report, step.seq);
        // value alone would give a default report for an absent key, hiding the difference between
        // no progress and an empty one.
        const std::optional<MeetingUploadProgress> shown =
            tracker.progress().contains(a) ? std::optional(tracker.progress().value(a)) : std::nullopt;
        EXPECT_EQ(shown, step.shownForA) << step.what;
        EXPECT_EQ(published.size(), step.publishes ? 1 : 0) << step.what;
    }
    EXPECT_EQ(tracker.progress().value(b), audio(1));
}

// Dropping a deleted meeting's uploads removes its folders and everything shown of them; the
// recordings of other meetings stay, and a tracker without a queue touches no folder.
TEST_F(MeetingUploadTrackerTest, DroppingAMeetingsUploadsRemovesOnlyItsFoldersAndState)
{
    leaveRecording(QStringLiteral("F1"), QStringLiteral("gone"));
    leaveRecording(QStringLiteral("F2"), QStringLiteral("gone"));
    leaveRecording(QStringLiteral("F3"), QStringLiteral("kept"));

    MeetingUploadTracker withoutQueue({}, nullptr, m_list);
    withoutQueue.drop(QStringLiteral("gone"));
    EXPECT_EQ(MeetingUploadFolders::pending().size(), 3);

    MeetingUploadTracker tracker(queues(), nullptr, m_list);
    // Dropped connections on both methods make all three uploads fail, which leaves the folders in
    // place and one error for each, so that drop has something to remove.
    m_peer->failNext("POST", ".*", ScriptedResponse::dropped(), 50);
    m_peer->failNext("PUT", ".*", ScriptedResponse::dropped(), 50);
    QCoro::waitFor(tracker.retry());
    ASSERT_EQ(tracker.errors().size(), 3);
    ASSERT_EQ(tracker.pending().size(), 3);
    tracker.applyProgress(QStringLiteral("gone"), audio(30), 1);
    tracker.applyProgress(QStringLiteral("kept"), audio(40), 2);

    tracker.drop(QStringLiteral("gone"));
    EXPECT_FALSE(QFileInfo::exists(MeetingUploadFolders::directory(QStringLiteral("F1"))));
    EXPECT_FALSE(QFileInfo::exists(MeetingUploadFolders::directory(QStringLiteral("F2"))));
    EXPECT_TRUE(QFileInfo::exists(MeetingUploadFolders::directory(QStringLiteral("F3"))));
    // Errors are keyed by folder, so dropping one meeting has to clear both F1 and F2; progress is
    // keyed by meeting and loses a single entry.
    EXPECT_EQ(tracker.errors().keys(), QList<QString>{QStringLiteral("F3")});
    EXPECT_EQ(tracker.progress().keys(), QList<QString>{QStringLiteral("kept")});
    ASSERT_EQ(tracker.pending().size(), 1);
    EXPECT_EQ(tracker.pending().first().id, QStringLiteral("F3"));
    EXPECT_EQ(tracker.stalled().size(), 1);
    EXPECT_FALSE(tracker.isStalled(QStringLiteral("gone")));
    EXPECT_TRUE(tracker.isStalled(QStringLiteral("kept")));
}

// A recording uploaded without a track whose file had gone is told once, as a sentence that names
// the track and the meeting; the rest of it is uploaded and its folder goes.
TEST_F(MeetingUploadTrackerTest, ARecordingUploadedWithoutAGoneTrackIsToldOnce)
{
    // The manifest lists audio, whose file exists, and system, whose file does not. There is no
    // meeting reference, so the title in the sentence comes from the manifest.
    leaveRecording(QStringLiteral("S1"), std::nullopt, QStringLiteral("Планёрка"),
                   {QStringLiteral("system")});
    MeetingUploadTracker tracker(queues(), nullptr, m_list);
    // A spy records only signals sent after it was made, so it has to exist before retry runs.
    QSignalSpy told(&tracker, &MeetingUploadTracker::failed);
    QCoro::waitFor(tracker.retry());
    EXPECT_TRUE(tracker.errors().isEmpty());
    EXPECT_TRUE(tracker.pending().isEmpty());
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first().first().toString(),
              QStringLiteral(
                  "Файл со звуком компьютера пропал — встреча «Планёрка» загружена без него, остальное на "
                  "месте."));
}

TEST(MeetingUploadFailure, TheSentencesAboutGoneTracksNameEachTrackOnce)
{
    using Track = MeetingTrack;
    struct Case
    {
        QList<Track> tracks;
        QString title;
        QString told;
    };
    const QString mic = QStringLiteral(
        "Файл с записью микрофона пропал — встреча «%1» загружена без него, остальное на месте.");
    const QString screen =
        QStringLiteral("Файл с записью экрана пропал — встреча «%1» загружена без него, остальное на месте.");
    // Sentences follow the order in which tracks first appear: screen, screen, microphone gives
    // one for the screen and then one for the microphone, joined by a space. An empty title is
    // replaced by a stock phrase, and an empty list of tracks gives an empty string, so there is
    // nothing to tell.
    const Case cases[] = {
        {{Track::microphone}, QStringLiteral("Созвон"), mic.arg(QStringLiteral("Созвон"))},
        {{Track::screen, Track::screen, Track::microphone},
         QString(),
         screen.arg(QStringLiteral("Без названия")) + QLatin1Char(' ') +
             mic.arg(QStringLiteral("Без названия"))},
        {{}, QStringLiteral("Созвон"), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MeetingUploadFailure::missingTracks(c.tracks, c.title), c.told) << c.title.toStdString();
    }
}

// Whatever the transport or the server said, the user reads a clause of the interface language: no
// English word of the detail or the server's message reaches it.
TEST(MeetingUploadFailure, EveryKindOfErrorReadsInTheInterfaceLanguage)
{
    using Kind = SecretaryError::Kind;
    // The details are in English so that a reason which copied one of them would fail the check
    // for Latin letters.
    const QList<SecretaryError> errors = {
        SecretaryFailure::processingFailed(QStringLiteral("decoder crashed")),
        SecretaryFailure::api(QStringLiteral("QUOTA_EXCEEDED"), QStringLiteral("quota exceeded")),
        SecretaryFailure::http(404, QStringLiteral("Not Found")),
        SecretaryFailure::http(502, QStringLiteral("Bad Gateway")),
        SecretaryFailure::http(409, QStringLiteral("Conflict")),
        SecretaryFailure::notAvailableYet(),
        SecretaryError::of(Kind::userAuthenticationRequired),
        SecretaryError::of(Kind::cannotParseResponse),
        SecretaryError::of(Kind::badServerResponse, QStringLiteral("HTTP 500")),
        SecretaryError::of(Kind::badURL, QStringLiteral("bad host")),
        SecretaryError::of(Kind::encodingFailed, QStringLiteral("NaN")),
        SecretaryError::of(Kind::network, QStringLiteral("Connection closed")),
        SecretaryError::of(Kind::decoding, QStringLiteral("missing key")),
        SecretaryError::of(Kind::file, QStringLiteral("Permission denied")),
        SecretaryError::of(Kind::missingMedia, QStringLiteral("system-0.m4a")),
    };
    for (const SecretaryError& error : errors) {
        const QString reason = MeetingUploadFailure::reason(error);
        // Only ASCII letters are refused; digits and punctuation may appear in a reason.
        const bool hasLatin = std::any_of(reason.cbegin(), reason.cend(),
                                          [](QChar c) { return c.unicode() < 128 && c.isLetter(); });
        EXPECT_FALSE(reason.isEmpty()) << error.description().toStdString();
        EXPECT_FALSE(hasLatin) << reason.toStdString();
        // The log keeps what the user is not shown.
        EXPECT_TRUE(MeetingUploadFailure::logLine(error).contains(error.description()));
    }
    // With an empty message the code is the only detail left, and it has to reach the log on its
    // own.
    EXPECT_TRUE(
        MeetingUploadFailure::logLine(SecretaryFailure::api(QStringLiteral("QUOTA_EXCEEDED"), QString()))
            .contains(QStringLiteral("QUOTA_EXCEEDED")));
}

} // namespace
