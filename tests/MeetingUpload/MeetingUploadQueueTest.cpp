/*
 * Runs the upload queue against a local HTTP server on which SecretaryPeer plays both the meeting
 * service and the storage. A test writes a recording folder with its manifest and media, lets the
 * queue work on it, then checks the requests made, the bytes stored, the progress reported, the
 * manifest left on disk and whether the folder is gone. Failures are scripted on the peer before a
 * run; a later run has the folder and the peer's state to continue from. The server is shared
 * between tests, so its request list is cleared and a new peer installed before each one.
 */
#include "Services/MeetingUpload/MeetingUploadQueue.h"
#include "Services/MeetingUpload/MeetingUploadFolders.h"

#include "ApiTestServer.h"
#include "LogCapture.h"
#include "SecretaryPeer.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Kind = SecretaryError::Kind;
using Manifest = MeetingUploadManifest;

const QString kToken = QStringLiteral("upload-token");

// The token is taken by value, so the coroutine's frame owns its copy for as long as the task
// lives.
QCoro::Task<std::optional<QString>> tokenOf(std::optional<QString> token)
{
    co_return token;
}

AccessTokenProvider tokenSource(std::optional<QString> token)
{
    // The lambda is not a coroutine itself. Captures live in the lambda object, which could be
    // gone before a task finishes; passing the token on as an argument avoids depending on them.
    return [token] { return tokenOf(token); };
}

// The bytes repeat every 31, which does not divide the piece size of 1000: the pieces of one file
// start at seed, seed + 8 and seed + 16. Pieces stored in the wrong order therefore give different
// bytes.
QByteArray content(qint64 size, char seed)
{
    // Leaving the array uninitialized is fine because the loop writes each byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i) {
        bytes[i] = char(seed + i % 31);
    }
    return bytes;
}

struct Media
{
    QString kind;
    QString name;
    qint64 size;
    std::optional<double> startOffset;
};

// Progress reports arrive on the queue's thread.
class ProgressLog
{
public:
    // The handler keeps a pointer to this log, so the log must outlive the queue that calls it. In
    // run() the queue is a local and the log belongs to the fixture.
    UploadMeter::Handler handler()
    {
        return [this](const QString& ref, std::optional<MeetingUploadProgress> progress, qint64 seq) {
            const QMutexLocker lock(&m_mutex);
            m_calls.append({ref, progress, seq});
        };
    }
    struct Call
    {
        QString ref;
        std::optional<MeetingUploadProgress> progress;
        qint64 seq;
    };
    // Returns a copy made under the lock, so a test can walk through it while further reports come
    // in.
    QList<Call> calls() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_calls;
    }

private:
    mutable QMutex m_mutex;
    QList<Call> m_calls;
};

// Holds what a test's runs share: the temporary home, the peer, the progress log and the expected
// bytes by file name. The last two are not emptied by freshPeer(), so a test that loops over
// several recordings keeps adding to them.
class MeetingUploadQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        server().acceptToken(kToken);
        freshPeer();
    }

    static TestServer& server() { return ApiTestServer::instance(); }

    // A server that has seen nothing yet: single mode up to 1000 bytes, pieces of 1000 above.
    void freshPeer()
    {
        // Meeting and part ids are counted by the peer, so a new one starts again at m-1 and p-1,
        // which the expected request paths rely on.
        server().clearRequests();
        m_peer = SecretaryPeer::install(server());
        m_peer->setSingleLimit(1000);
        m_peer->setPieceSize(1000);
    }

    QString recording(const QString& id, const QList<Media>& media,
                      const QString& title = QStringLiteral("Планёрка"))
    {
        const QString dir = MeetingUploadFolders::directory(id);
        QDir().mkpath(dir);
        Manifest manifest;
        manifest.title = title;
        manifest.notes = QStringLiteral("заметки");
        manifest.createdAt = 800000000;
        char seed = 'a';
        // Each file gets the next seed, so two files of a recording differ from their first byte
        // and can be told apart by content. The manifest lists them in the order given.
        for (const Media& file : media) {
            QFile out(QDir(dir).filePath(file.name));
            out.open(QIODevice::WriteOnly);
            out.write(content(file.size, seed++));
            // The seed has already moved on in the write above, so seed - 1 gives the same bytes
            // again.
            m_content.insert(file.name, content(file.size, char(seed - 1)));
            manifest.files.append({file.kind, file.name, file.startOffset});
        }
        manifest.save(dir);
        return dir;
    }

    // Builds a new queue on each call, so nothing held in memory carries over: a second run knows
    // what the manifest and the server tell it, as after a restart. With untilProcessed the run
    // ends once processing has been requested, and the folder stays.
    MeetingUploadQueue::RunResult run(const QString& dir, bool untilProcessed = false)
    {
        MeetingUploadQueue queue(ApiTestServer::baseUrl(), tokenSource(kToken), m_progress.handler());
        return QCoro::waitFor(queue.run(dir, untilProcessed));
    }

    // Lists requests as method and path without the query. To see one run alone, take the size of
    // the request list before it and pass that as from.
    QStringList calls(qsizetype from = 0) const
    {
        QStringList seen;
        for (const RecordedRequest& request : server().requests().mid(from)) {
            QString path = request.path;
            path.replace(QRegularExpression("\\?.*"), "");
            seen.append(QString::fromLatin1(request.method) + ' ' + path);
        }
        return seen;
    }

    // Every registered part is complete and storage holds exactly the file's bytes.
    void expectStored(const QStringList& names)
    {
        // Unfinished parts are ignored. Names are sorted because order does not matter here, but
        // duplicates stay, so a file stored twice fails the comparison.
        QStringList stored;
        for (const QString& id : m_peer->partIDs()) {
            const SecretaryPeer::Part part = m_peer->part(id);
            if (part.complete) {
                // Looks a file up by its content; key() returns an empty name when no file has
                // these bytes.
                const QString name = m_content.key(m_peer->storedBytes(id));
                EXPECT_FALSE(name.isEmpty()) << id.toStdString() << " holds bytes of no file";
                stored.append(name);
            }
        }
        std::sort(stored.begin(), stored.end());
        QStringList expected = names;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(stored, expected);
    }

    QTemporaryDir m_home;
    std::shared_ptr<SecretaryPeer> m_peer;
    ProgressLog m_progress;
    QMap<QString, QByteArray> m_content;
};

// The 2500-byte video is above the single limit and goes up as pieces of 1000, 1000 and 500; the
// other files fit in one request each.
const QList<Media> kFullRecording{{"audio", "audio-0.m4a", 900},
                                  {"mic", "mic.m4a", 500},
                                  {"system", "system.m4a", 400},
                                  {"video", "video-1.mp4", 2500, 3.5},
                                  {"video", "video-2.mp4", 300, 60.0}};

} // namespace

TEST_F(MeetingUploadQueueTest, ARecordingGoesUpStepByStepAndItsFolderIsRemoved)
{
    const QString dir = recording("rec-1", kFullRecording);
    LogCapture log("kestro.MeetingUpload");
    const auto ref = run(dir);
    ASSERT_TRUE(ref) << ref.error().description().toStdString();
    EXPECT_EQ(ref->publicRef, std::optional<QString>("m-1"));
    const QString parts = "POST /api/recording-processor/meetings/m-1/parts";
    // The order matters: create the meeting, save its metadata, send the three sound files, ask
    // for processing, and then send the videos. Processing thus need not wait for the largest
    // files. For the large video the piece addresses are a separate request, while a small file is
    // sent right after registration.
    const QStringList expected{"POST /api/recording-processor/meetings",
                               "PATCH /api/capture/recordings/m-1",
                               parts,
                               "PUT /storage/p-1/1",
                               parts + "/p-1/complete",
                               parts,
                               "PUT /storage/p-2/1",
                               parts + "/p-2/complete",
                               parts,
                               "PUT /storage/p-3/1",
                               parts + "/p-3/complete",
                               "POST /api/recording-processor/meetings/m-1/process",
                               parts,
                               parts + "/p-4/urls",
                               "PUT /storage/p-4/1",
                               "PUT /storage/p-4/2",
                               "PUT /storage/p-4/3",
                               parts + "/p-4/complete",
                               parts,
                               "PUT /storage/p-5/1",
                               parts + "/p-5/complete"};
    EXPECT_EQ(calls(), expected);
    expectStored({"audio-0.m4a", "mic.m4a", "system.m4a", "video-1.mp4", "video-2.mp4"});
    EXPECT_FALSE(QFileInfo::exists(dir));
    EXPECT_TRUE(log.messages().contains("upload complete ref=m-1 — local files removed"));

    // The parts are in registration order, so index 1 is the microphone, 3 the first video and 4
    // the second. The mixed audio and the second video are registered without a part_index.
    const QList<SecretaryPeer::Part> registered = m_peer->parts();
    EXPECT_FALSE(registered.at(0).registration.contains("part_index"));
    EXPECT_EQ(registered.at(1).registration["part_index"], 1);
    EXPECT_EQ(registered.at(3).registration["part_index"], 1);
    EXPECT_FALSE(registered.at(4).registration.contains("part_index"));
    EXPECT_EQ(registered.at(4).registration["start_offset_seconds"], 60.0);
    EXPECT_EQ(m_peer->meeting("m-1")["title"], "Планёрка");
    EXPECT_EQ(m_peer->meeting("m-1")["notes"], "заметки");
}

TEST_F(MeetingUploadQueueTest, ProgressCountsEachStageAndEndsWithTheFinishNotice)
{
    const QString dir = recording("rec-1", {{"audio", "audio-0.m4a", 900},
                                            {"mic", "mic.m4a", 500},
                                            {"system", "system.m4a", 400},
                                            {"video", "video-1.mp4", 2500}});
    ASSERT_TRUE(run(dir));
    const QList<ProgressLog::Call> calls = m_progress.calls();
    ASSERT_FALSE(calls.isEmpty());
    // The audio stage counts all three sound files together: 900 + 500 + 400 = 1800. Equality
    // compares stage and percent, which would accept another total at 0 percent, so the total is
    // checked on its own.
    EXPECT_EQ(calls.first().progress, (MeetingUploadProgress{MeetingUploadProgress::Stage::audio, 0, 1800}));
    EXPECT_EQ(calls.first().progress->total, 1800);
    // The last call carries no progress, which is how the end of the upload is announced.
    EXPECT_FALSE(calls.last().progress);
    // Remembers the last video count. After two whole pieces it is at least 2000; the final report
    // need not reach 2500.
    qint64 lastVideoSent = -1;
    for (qsizetype i = 1; i < calls.size(); ++i) {
        EXPECT_GT(calls.at(i).seq, calls.at(i - 1).seq);
        EXPECT_EQ(calls.at(i).ref, "m-1");
        if (calls.at(i).progress && calls.at(i).progress->stage == MeetingUploadProgress::Stage::video) {
            EXPECT_EQ(calls.at(i).progress->total, 2500);
            EXPECT_LE(calls.at(i).progress->sent, 2500);
            lastVideoSent = calls.at(i).progress->sent;
        }
    }
    EXPECT_GE(lastVideoSent, 2000);
}

TEST_F(MeetingUploadQueueTest, AnUploadCutAfterAnyRequestResumesWithoutRepeatingWhatItSaved)
{
    const QList<Media> media{{"audio", "audio-0.m4a", 900},
                             {"mic", "mic.m4a", 500},
                             {"system", "system.m4a", 400},
                             {"video", "video-1.mp4", 2500, 3.5}};
    recording("probe", media);
    // An undisturbed run shows how many requests there are to interrupt: 2 for the meeting, 9 for
    // the sound files, 1 for processing and 6 for the video in pieces, 18 in all.
    ASSERT_TRUE(run(MeetingUploadFolders::directory("probe")));
    const int steps = m_peer->handled();
    ASSERT_GT(steps, 15);
    // Two failures are tried at each step, but a dropped connection may be hidden by a repeated
    // request, so the final check asks for one interruption per step and not two.
    int interrupted = 0;
    for (int step = 0; step < steps; ++step) {
        // Covers both an error answer and a connection closed without one, where the client cannot
        // tell whether the server acted.
        for (const ScriptedResponse& failure :
             {ScriptedResponse::json(500, QJsonObject{{"detail", "сбой"}}), ScriptedResponse::dropped()}) {
            SCOPED_TRACE(step);
            freshPeer();
            const QString dir = recording(QStringLiteral("rec-%1").arg(step), media);
            // Qt may send a repeatable request (GET, PUT) again when its connection closes under
            // it; then the first run goes through.
            m_peer->failRequest(step, failure);
            const auto first = run(dir);
            if (!first) {
                ++interrupted;
                // Must be read before the second run, which removes the folder when it succeeds.
                // It tells what the cut run had saved, and so what must not be requested again.
                const Manifest saved = *MeetingUploadManifest::load(dir);
                const qsizetype from = server().requests().size();
                const auto second = run(dir);
                ASSERT_TRUE(second) << second.error().description().toStdString();
                const QStringList resumed = calls(from);
                if (saved.publicRef) {
                    EXPECT_FALSE(resumed.contains("POST /api/recording-processor/meetings"));
                }
                if (saved.metaSaved) {
                    EXPECT_FALSE(resumed.contains("PATCH /api/capture/recordings/m-1"));
                }
                if (saved.processed) {
                    EXPECT_FALSE(resumed.contains("POST /api/recording-processor/meetings/m-1/process"));
                }
                // A file that has a part id keeps it after it is done, so the number of
                // registrations in the second run equals the number of files without one.
                for (const Manifest::File& file : saved.files) {
                    if (file.done || file.partID) {
                        EXPECT_EQ(
                            resumed.count("POST /api/recording-processor/meetings/m-1/parts"),
                            qsizetype(std::count_if(saved.files.begin(), saved.files.end(),
                                                    [](const Manifest::File& f) { return !f.partID; })));
                    }
                    // The keys of etags are piece numbers. A piece with a saved tag is already in
                    // storage and must not be sent again.
                    for (const QString& piece : file.etags.keys()) {
                        EXPECT_FALSE(
                            resumed.contains(QStringLiteral("PUT /storage/%1/%2").arg(*file.partID, piece)));
                    }
                }
            }
            // One meeting per recording, even when the creating request itself was the one that
            // failed.
            EXPECT_EQ(m_peer->created(), 1);
            EXPECT_FALSE(QFileInfo::exists(dir));
            expectStored({"audio-0.m4a", "mic.m4a", "system.m4a", "video-1.mp4"});
        }
    }
    // Every refused request interrupted its run.
    EXPECT_GE(interrupted, steps);
}

TEST_F(MeetingUploadQueueTest, APartTheServerLostIsRegisteredAgainAndTheWholeFileSentIntoIt)
{
    // One way to lose a part: method and path choose the request to refuse, after is how many
    // matching ones are let through first, kind names the file affected, and lostRequest is the
    // request on which the resumed run finds the part unknown. With after at 1, the audio's
    // complete passes and the video's is refused.
    struct Case
    {
        const char* name;
        QByteArray method;
        QString path;
        int after;
        QString kind;
        QString lostRequest;
    };
    // The audio goes in one PUT, the video in three pieces.
    const QList<Case> cases{
        {"the audio's part before its bytes", "PUT", "/storage/p-1/1", 0, "audio", "urls"},
        {"the video's part after its first piece", "PUT", "/storage/p-2/2", 0, "video", "urls"},
        {"the video's part after its last piece", "POST", ".*/complete", 1, "video", "complete"},
    };
    const QString parts = QStringLiteral("POST /api/recording-processor/meetings/m-1/parts");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshPeer();
        const QString dir = recording(QString::fromLatin1(c.name).replace(' ', '-'),
                                      {{"audio", "audio-0.m4a", 900}, {"video", "video-1.mp4", 2500, 3.5}});
        m_peer->failNext(c.method, c.path, ScriptedResponse::json(503, QJsonObject()), 1, c.after);
        ASSERT_FALSE(run(dir));
        // Taken before resuming, since the second run replaces the part id and finally removes the
        // folder.
        const Manifest cut = *MeetingUploadManifest::load(dir);
        const auto entry = std::find_if(cut.files.begin(), cut.files.end(),
                                        [&c](const Manifest::File& f) { return f.kind == c.kind; });
        ASSERT_TRUE(entry->partID);
        const QString lost = *entry->partID;
        // Parts already completed stay on the server, so a finished audio file is not affected
        // when the video's part is lost.
        m_peer->forgetUnfinishedParts();

        LogCapture log("kestro.MeetingUpload");
        const qsizetype from = server().requests().size();
        const auto resumed = run(dir);
        ASSERT_TRUE(resumed) << resumed.error().description().toStdString();
        // In the first case the audio is lost and the video was not yet registered, so two
        // registrations are expected. In the other cases both files had part ids, so there is one.
        const QStringList after = calls(from);
        EXPECT_TRUE(after.contains(parts + '/' + lost + '/' + c.lostRequest));
        // The lost part registered again, the files not registered before once each.
        EXPECT_EQ(after.count(parts), 1 + std::count_if(cut.files.begin(), cut.files.end(),
                                                        [](const Manifest::File& f) { return !f.partID; }));
        EXPECT_FALSE(QFileInfo::exists(dir));
        expectStored({"audio-0.m4a", "video-1.mp4"});
        const QList<QString> lines = log.messages();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&lost](const QString& line) {
            return line.startsWith("part " + lost + " of ") && line.contains("unknown to the server");
        }));
        // Into a part the server holds, every piece went once.
        const QStringList all = calls();
        // Checks the whole request history, both runs included. A lost part is no longer listed by
        // the peer, so its earlier pieces do not count here.
        for (const QString& id : m_peer->partIDs()) {
            const SecretaryPeer::Part part = m_peer->part(id);
            for (const qint64 piece : part.pieces.keys()) {
                EXPECT_EQ(all.count(QStringLiteral("PUT /storage/%1/%2").arg(id).arg(piece)), 1)
                    << id.toStdString() << " piece " << piece;
            }
        }
    }
}

TEST_F(MeetingUploadQueueTest, ALostPartOfARecordingDeletedOnTheServerDropsTheRecording)
{
    const QString dir = recording("rec-1", {{"audio", "audio-0.m4a", 100}, {"video", "video-1.mp4", 2500}});
    // The small audio is p-1 and the video p-2, so the cut falls in the middle of the video, after
    // processing was requested.
    m_peer->failNext("PUT", "/storage/p-2/2", ScriptedResponse::json(503, QJsonObject()));
    ASSERT_FALSE(run(dir));
    ASSERT_TRUE(MeetingUploadManifest::load(dir)->files.at(1).partID);
    m_peer->removeMeeting("m-1");
    m_peer->forgetUnfinishedParts();
    const auto dropped = run(dir);
    // With the meeting gone too, there is nothing to register the part under. The run succeeds
    // with an empty publicRef, which tells the caller that the recording was dropped and not
    // uploaded.
    ASSERT_TRUE(dropped);
    EXPECT_FALSE(dropped->publicRef);
    EXPECT_FALSE(QFileInfo::exists(dir));
}

TEST_F(MeetingUploadQueueTest, ARecordingDeletedOnTheServerAfterProcessingIsDropped)
{
    const QString dir = recording("rec-1", {{"audio", "audio-0.m4a", 100}, {"video", "video-1.mp4", 100}});
    // Stops after the processing request, which leaves the video unsent and the folder in place
    // for the next run.
    ASSERT_TRUE(run(dir, true));
    ASSERT_TRUE(QFileInfo::exists(dir));
    EXPECT_TRUE(MeetingUploadManifest::load(dir)->processed);
    m_peer->removeMeeting("m-1");
    LogCapture log("kestro.MeetingUpload");
    const auto dropped = run(dir);
    ASSERT_TRUE(dropped);
    EXPECT_FALSE(dropped->publicRef);
    EXPECT_FALSE(QFileInfo::exists(dir));
    EXPECT_TRUE(log.messages().contains("upload dropped ref=m-1 — recording deleted on server"));
}

TEST_F(MeetingUploadQueueTest, ANotFoundBeforeProcessingIsReportedAndTheFolderKept)
{
    const QString dir = recording("rec-1", {{"audio", "audio-0.m4a", 100}});
    // Gives the recording a reference the server does not know. As it is not processed yet, the
    // not found is returned as an error at once, without asking whether the recording still
    // exists.
    Manifest manifest = *MeetingUploadManifest::load(dir);
    manifest.publicRef = "gone";
    manifest.save(dir);
    const auto failed = run(dir);
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().isNotFound());
    EXPECT_TRUE(QFileInfo::exists(dir));
    EXPECT_FALSE(calls().contains("GET /api/capture/recordings/gone"));

    // The same recording, now marked processed. A not found then leads to a look at the recording
    // itself; the peer has it, so the failure is the part's alone and the folder must stay.
    manifest.processed = true;
    manifest.metaSaved = true;
    manifest.save(dir);
    m_peer->addMeeting(QJsonObject{{"public_ref", "gone"}});
    m_peer->failNext("POST", ".*/parts", ScriptedResponse::json(404, QJsonObject()));
    const auto kept = run(dir);
    ASSERT_FALSE(kept);
    EXPECT_TRUE(kept.error().isNotFound());
    EXPECT_TRUE(calls().contains("GET /api/capture/recordings/gone"));
    EXPECT_TRUE(QFileInfo::exists(dir));
}

TEST_F(MeetingUploadQueueTest, BusyProcessingAndAlreadyUploadedPartsCountAsDone)
{
    const QString dir = recording("rec-1", {{"audio", "audio-0.m4a", 100}, {"video", "video-1.mp4", 100}});
    // These refusals come with HTTP status 200 and an error object in the body, so the status
    // alone does not show them.
    const auto error = [](const QString& code) {
        return ScriptedResponse::json(200,
                                      QJsonObject{{"error", QJsonObject{{"code", code}, {"message", "m"}}}});
    };
    m_peer->failNext("POST", ".*/process", error("BUSY"));
    m_peer->failNext("POST", ".*/p-2/complete", error("ALREADY_UPLOADED"));
    ASSERT_TRUE(run(dir));
    EXPECT_FALSE(QFileInfo::exists(dir));

    const QString refused = recording("rec-2", {{"audio", "audio-0.m4a", 100}});
    // The code that counts as success when completing a part is a real error when registering one:
    // the file is not marked done.
    m_peer->failNext("POST", ".*/parts", error("ALREADY_UPLOADED"));
    const auto failed = run(refused);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code(), "ALREADY_UPLOADED");
    EXPECT_FALSE(MeetingUploadManifest::load(refused)->files.first().done);
}

TEST_F(MeetingUploadQueueTest, AMissingFileOrFolderIsReportedAndKeptNeverCountedAsUploaded)
{
    const QString dir = recording("rec-1", {{"audio", "audio-0.m4a", 100}, {"video", "video-1.mp4", 100}});
    // The mixed audio is required. Without it the run fails before processing, unlike the other
    // tracks, whose absence is tolerated.
    QFile::remove(QDir(dir).filePath("audio-0.m4a"));
    LogCapture log("kestro.MeetingUpload");
    const auto failed = run(dir);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind(), Kind::missingMedia);
    const Manifest saved = *MeetingUploadManifest::load(dir);
    EXPECT_FALSE(saved.files.first().done);
    EXPECT_FALSE(saved.processed);
    EXPECT_TRUE(log.messages().contains("missing file audio-0.m4a — kept for a later pass"));

    // Putting the same bytes back is enough for the next run to finish, since the failure changed
    // nothing for good in the manifest.
    QFile restored(QDir(dir).filePath("audio-0.m4a"));
    restored.open(QIODevice::WriteOnly);
    restored.write(m_content.value("audio-0.m4a"));
    restored.close();
    ASSERT_TRUE(run(dir));
    expectStored({"audio-0.m4a", "video-1.mp4"});
}

TEST_F(MeetingUploadQueueTest, AGoneTrackIsPassedOverReportedOnceAndTheRestUploadedAndProcessed)
{
    using Track = MeetingTrack;
    // gone lists the files to delete before the upload, reported the tracks the runs must name.
    // Two missing videos give Track::screen twice: the report is per file, not per kind.
    struct Case
    {
        const char* name;
        QStringList gone;
        QList<Track> reported;
    };
    const QList<Case> cases{
        {"microphone", {"mic.m4a"}, {Track::microphone}},
        {"system audio", {"system.m4a"}, {Track::systemAudio}},
        {"one screen video", {"video-2.mp4"}, {Track::screen}},
        {"everything but the mixed audio",
         {"mic.m4a", "system.m4a", "video-1.mp4", "video-2.mp4"},
         {Track::microphone, Track::systemAudio, Track::screen, Track::screen}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshPeer();
        m_content.clear();
        const QString dir = recording(QStringLiteral("rec-%1").arg(++index), kFullRecording);
        QStringList kept;
        for (const Media& media : kFullRecording) {
            if (c.gone.contains(media.name)) {
                QFile::remove(QDir(dir).filePath(media.name));
            } else {
                kept.append(media.name);
            }
        }

        const auto processed = run(dir, true);
        ASSERT_TRUE(processed) << processed.error().description().toStdString();
        const auto rest = run(dir);
        ASSERT_TRUE(rest) << rest.error().description().toStdString();

        // Adds up both runs, the one up to processing and the one that finishes. Since the sum
        // must match exactly, a track named in both runs would fail the test.
        QList<Track> reported = processed->missingTracks;
        reported.append(rest->missingTracks);
        EXPECT_EQ(reported, c.reported);
        EXPECT_TRUE(calls().contains("POST /api/recording-processor/meetings/m-1/process"));
        expectStored(kept);
        EXPECT_FALSE(QFileInfo::exists(dir));
    }
}

TEST_F(MeetingUploadQueueTest, APieceLeftOutOfAnAnswerIsAskedForAgainAndNeverSkipped)
{
    const QString dir = recording("rec-1", {{"video", "video-1.mp4", 2500}});
    // Marking the manifest processed lets the run go on to the video without requesting processing
    // first.
    Manifest manifest = *MeetingUploadManifest::load(dir);
    manifest.processed = true;
    manifest.save(dir);
    // Every answer offers one of the pieces asked for.
    m_peer->setPiecesPerAnswer(1);
    ASSERT_TRUE(run(dir));
    // 2500 bytes make three pieces, and with one address per answer that takes three requests.
    EXPECT_EQ(calls().count("POST /api/recording-processor/meetings/m-1/parts/p-1/urls"), 3);
    expectStored({"video-1.mp4"});
    m_peer->setPiecesPerAnswer(-1);

    const QString stuck = recording("rec-2", {{"video", "video-1.mp4", 2500}});
    // The empty answer is scripted ten times. A queue that kept asking beyond that would get real
    // addresses and succeed, so the expected failure also shows that it gives up earlier.
    m_peer->failNext("POST", ".*/urls",
                     ScriptedResponse::json(200, QJsonObject{{"data", QJsonObject{{"urls", QJsonArray{}}}}}),
                     10);
    const auto failed = run(stuck);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind(), Kind::badServerResponse);
    // The same peer goes on counting, so the second recording is m-2 and its part p-2. A part with
    // pieces missing must not be completed.
    EXPECT_FALSE(calls().contains("POST /api/recording-processor/meetings/m-2/parts/p-2/complete"));
    EXPECT_FALSE(MeetingUploadManifest::load(stuck)->files.first().done);
}

TEST_F(MeetingUploadQueueTest, StorageRefusalsAndUnsafeAddressesFailTheFile)
{
    const QString dir = recording("rec-1", {{"audio", "audio-0.m4a", 100}});
    // A success status other than 200 is still a refusal when a whole file is stored.
    m_peer->failNext("PUT", "/storage/.*", ScriptedResponse::raw(201, {}, {}));
    const auto refused = run(dir);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().failure(), SecretaryFailure::http(201, "хранилище не приняло файл"));

    // At 1500 bytes this video goes up in pieces. Storage answers 200 but sends no entity tag, and
    // without the tag a piece does not count as stored.
    const QString video = recording("rec-2", {{"video", "video-1.mp4", 1500}});
    m_peer->failNext("PUT", "/storage/.*", ScriptedResponse::raw(200, {}, {}));
    const auto noTag = run(video);
    ASSERT_FALSE(noTag);
    EXPECT_EQ(noTag.error().failure(), SecretaryFailure::http(200, "хранилище не приняло кусок видео"));

    const QString unsafe = recording("rec-3", {{"audio", "audio-0.m4a", 100}});
    // The answer offers a file address inside the temporary home as the upload target. The queue
    // must reject it by its kind and write nothing there.
    const QJsonObject part{
        {"part_id", "p-x"},
        {"part_index", 1},
        {"upload", QJsonObject{{"mode", "single"}, {"url", "file://" + m_home.filePath("victim")}}}};
    m_peer->failNext("POST", ".*/parts", ScriptedResponse::json(200, QJsonObject{{"data", part}}));
    const auto badUrl = run(unsafe);
    ASSERT_FALSE(badUrl);
    EXPECT_EQ(badUrl.error().kind(), Kind::badURL);
    EXPECT_FALSE(QFileInfo::exists(m_home.filePath("victim")));
}

TEST_F(MeetingUploadQueueTest, MetadataNeedsAnAnswerWithData)
{
    const QString dir = recording("rec-1", {{"audio", "audio-0.m4a", 100}}, QString());
    // The status is 200 but data is null, which is not accepted as a confirmation of the metadata.
    m_peer->failNext("PATCH", ".*", ScriptedResponse::json(200, QJsonObject{{"data", QJsonValue::Null}}));
    const auto failed = run(dir);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind(), Kind::cannotParseResponse);
    const Manifest saved = *MeetingUploadManifest::load(dir);
    // The reference is saved as soon as the meeting exists, before the metadata step, so a retry
    // does not create a second meeting.
    EXPECT_EQ(saved.publicRef, "m-1");
    EXPECT_FALSE(saved.metaSaved);
    EXPECT_TRUE(m_progress.calls().isEmpty());
    // An empty title is left out of both requests, so the first body is an empty object and the
    // second carries the notes alone.
    EXPECT_EQ(server().requests().first().jsonObject(), QJsonObject());
    EXPECT_EQ(server().requests().at(1).jsonObject(), (QJsonObject{{"notes", "заметки"}}));
}

TEST_F(MeetingUploadQueueTest, ASecondRunOfARunningFolderReturnsAtOnce)
{
    const QString dir = recording("rec-1", {{"audio", "audio-0.m4a", 100}});
    // The delayed answer holds the first run inside its metadata step long enough for a second one
    // to start on the same folder.
    m_peer->failNext("PATCH", ".*",
                     ScriptedResponse::json(200, QJsonObject{{"data", QJsonObject()}}).withDelay(500));
    MeetingUploadQueue queue(ApiTestServer::baseUrl(), tokenSource(kToken), {});
    auto first = queue.run(dir);
    // Once this request has arrived, the meeting has been created, so the second run has a
    // reference to return.
    ASSERT_TRUE(waitUntil([&] { return !server().requests("/api/capture/recordings/m-1").isEmpty(); }));
    const auto second = QCoro::waitFor(queue.run(dir));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->publicRef, std::optional<QString>("m-1"));
    const auto done = QCoro::waitFor(std::move(first));
    ASSERT_TRUE(done);
    EXPECT_EQ(m_peer->created(), 1);
    // The finished run removed the folder. Running it again is no error and gives an empty
    // reference.
    EXPECT_EQ(QCoro::waitFor(queue.run(dir)).value().publicRef, std::nullopt);
}
