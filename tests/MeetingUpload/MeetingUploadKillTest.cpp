/*
 * Proves that an upload cut off by killing its process can be finished by a later run. The
 * requests of one uninterrupted run are counted first, then the scenario is replayed once per
 * request, with a separate runner process killed at that point. A queue inside the test process
 * then resumes from the manifest the killed run left on disk. The server's request log and its
 * stored bytes show what was repeated and what arrived. Request ordinals and ids such as m-1 or
 * p-4 hold only if a fresh peer is installed before each round.
 */
#include "BuildTreePath.h"
#include "Services/MeetingUpload/MeetingUploadFolders.h"
#include "Services/MeetingUpload/MeetingUploadQueue.h"

#include "ApiTestServer.h"
#include "SecretaryPeer.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A namespace of its own: this file shares a batch with the folder's other suites.
namespace MeetingUploadKill {

namespace {

using Manifest = MeetingUploadManifest;

const QString kToken = QStringLiteral("kill-token");

// The token is taken by value, so the coroutine frame owns its copy and nothing dangles if the
// task is awaited later.
QCoro::Task<std::optional<QString>> tokenOf(std::optional<QString> token)
{
    co_return token;
}

// Gives strings such as "PUT /storage/p-4/2", the form the tests compare and count as whole
// entries.
QString methodAndPath(const RecordedRequest& request)
{
    return QString::fromLatin1(request.method) + ' ' + request.path;
}

// A recording whose upload a process starts and a kill ends: the request with the given ordinal
// is held unanswered (so nothing of it happens on the server) and the process is killed as soon
// as it arrives, with every earlier step answered and, where the queue records it, saved.
class MeetingUploadKillTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must be set before a recording folder is looked up; the runner process inherits it too,
        // so both processes see the same data home.
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        server().acceptToken(kToken);
        freshPeer();
    }

    static TestServer& server() { return ApiTestServer::instance(); }

    QString recording(const QString& id)
    {
        const QString dir = MeetingUploadFolders::directory(id);
        QDir().mkpath(dir);
        Manifest manifest;
        manifest.title = QStringLiteral("Планёрка");
        manifest.createdAt = 800000000;
        // With the 1000-byte piece size set in freshPeer(), the video's 3500 bytes make four
        // pieces, the last of 500, while the other files stay below the single limit.
        const QList<std::pair<QString, qint64>> files{
            {"audio", 900}, {"mic", 300}, {"system", 300}, {"video", 3500}};
        for (const auto& [kind, size] : files) {
            const QString name = kind + (kind == QLatin1String("video") ? ".mp4" : ".m4a");
            QFile out(QDir(dir).filePath(name));
            out.open(QIODevice::WriteOnly);
            QByteArray bytes(size, Qt::Uninitialized);
            for (qint64 i = 0; i < size; ++i) {
                // The first letter of the kind shifts the pattern, so even mic and system, both
                // 300 bytes long, differ. The tests need this to find a file name from its stored
                // bytes.
                bytes[i] = char(kind.at(0).toLatin1() + i % 17);
            }
            out.write(bytes);
            m_content.insert(name, bytes);
            manifest.files.append({kind, name});
        }
        manifest.save(dir);
        return dir;
    }

    // The ordinal counts from zero since the peer was installed, so request 0 has arrived once
    // handled() exceeds 0.
    void killWhenRequestArrives(const QString& dir, int ordinal)
    {
        // The 60-second delay outlasts the 30-second wait below, so the runner cannot receive this
        // answer before it is killed.
        m_peer->failRequest(ordinal, ScriptedResponse::json(503, QJsonObject()).withDelay(60000));
        QProcess runner;
        runner.start(buildTreePath(KESTRO_UPLOAD_RUNNER), {dir, kToken});
        ASSERT_TRUE(runner.waitForStarted());
        ASSERT_TRUE(waitUntil([&] { return m_peer->handled() > ordinal; }, 30000))
            << runner.readAllStandardError().toStdString();
        runner.kill();
        // The process must be gone before the caller reads the manifest or starts another queue on
        // the same folder.
        runner.waitForFinished();
    }

    // Restarts the request log and the peer's numbering together. m_content is kept, since every
    // recording has the same names and bytes.
    void freshPeer()
    {
        server().clearRequests();
        m_peer = SecretaryPeer::install(server());
        m_peer->setSingleLimit(1000);
        m_peer->setPieceSize(1000);
    }

    // A recording whose upload was cut in the video's second piece and whose server then lost
    // the unfinished part.
    QString cutAndLost(const QString& id)
    {
        const QString dir = recording(id);
        m_peer->failNext("PUT", "/storage/p-4/2", ScriptedResponse::json(503, QJsonObject()));
        MeetingUploadQueue queue(ApiTestServer::baseUrl(), [] { return tokenOf(kToken); }, {});
        EXPECT_FALSE(QCoro::waitFor(queue.run(dir)));
        m_peer->forgetUnfinishedParts();
        return dir;
    }

    QTemporaryDir m_home;
    std::shared_ptr<SecretaryPeer> m_peer;
    // File name to the bytes written; the tests look it up in reverse, and bytes matching no file
    // give an empty name, which fails the final comparison.
    QMap<QString, QByteArray> m_content;
};

} // namespace

TEST_F(MeetingUploadKillTest, AProcessKilledAtAnyRequestResumesWithNothingLostAndNoSavedStepRepeated)
{
    recording("probe");
    MeetingUploadQueue probe(ApiTestServer::baseUrl(), [] { return tokenOf(kToken); }, {});
    ASSERT_TRUE(QCoro::waitFor(probe.run(MeetingUploadFolders::directory("probe"))));
    // One full run tells how many requests there are to be killed at, so the loop follows the
    // queue if its number of steps changes.
    const int steps = m_peer->handled();
    for (int step = 0; step < steps; ++step) {
        SCOPED_TRACE(step);
        freshPeer();
        const QString dir = recording(QStringLiteral("rec-%1").arg(step));
        killWhenRequestArrives(dir, step);
        // The expectations below come from what was really saved, not from the step number.
        const std::optional<Manifest> saved = MeetingUploadManifest::load(dir);
        ASSERT_TRUE(saved);
        // The held request is already in the log, so everything from this index on belongs to the
        // resumed run.
        const qsizetype from = server().requests().size();

        MeetingUploadQueue queue(ApiTestServer::baseUrl(), [] { return tokenOf(kToken); }, {});
        const auto resumed = QCoro::waitFor(queue.run(dir));
        ASSERT_TRUE(resumed) << resumed.error().description().toStdString();

        QStringList after;
        for (const RecordedRequest& request : server().requests().mid(from)) {
            after.append(methodAndPath(request));
        }
        // Nothing the killed run recorded as done is sent again.
        const QString meetings = QStringLiteral("POST /api/recording-processor/meetings");
        // Equality checks both directions: a saved step must not be sent again and an unsaved one
        // must be. The list matches whole strings, so a request to /m-1/parts does not count as
        // creating the meeting.
        EXPECT_EQ(after.contains(meetings), !saved->publicRef);
        EXPECT_EQ(after.contains("PATCH /api/capture/recordings/m-1"), !saved->metaSaved);
        EXPECT_EQ(after.contains(meetings + "/m-1/process"), !saved->processed);
        const qsizetype unregistered = std::count_if(saved->files.begin(), saved->files.end(),
                                                     [](const Manifest::File& file) { return !file.partID; });
        EXPECT_EQ(after.count(meetings + "/m-1/parts"), unregistered);
        for (const Manifest::File& file : saved->files) {
            // Pieces with a saved etag must not be sent again, even when the file as a whole is
            // unfinished.
            for (const QString& piece : file.etags.keys()) {
                EXPECT_FALSE(after.contains(QStringLiteral("PUT /storage/%1/%2").arg(*file.partID, piece)));
            }
            if (file.done) {
                for (const QString& request : after) {
                    // The slashes on both sides keep p-1 from matching p-10.
                    EXPECT_FALSE(request.contains(QLatin1Char('/') + *file.partID + QLatin1Char('/')))
                        << request.toStdString();
                }
            }
        }
        EXPECT_EQ(m_peer->created(), 1);
        EXPECT_FALSE(QFileInfo::exists(dir));
        QStringList stored;
        for (qsizetype i = 1; i <= m_peer->parts().size(); ++i) {
            const QString id = QStringLiteral("p-%1").arg(i);
            // Unfinished parts are passed over, but each file must still be found complete exactly
            // once, as a duplicate would lengthen the list.
            if (m_peer->part(id).complete) {
                stored.append(m_content.key(m_peer->storedBytes(id)));
            }
        }
        std::sort(stored.begin(), stored.end());
        EXPECT_EQ(stored, (QStringList{"audio.m4a", "mic.m4a", "system.m4a", "video.mp4"}));
    }
}

TEST_F(MeetingUploadKillTest, AKillWhileALostPartIsSentAgainIsResumedByTheNextRun)
{
    const QString probe = cutAndLost("probe");
    const int cut = m_peer->handled();
    MeetingUploadQueue probing(ApiTestServer::baseUrl(), [] { return tokenOf(kToken); }, {});
    ASSERT_TRUE(QCoro::waitFor(probing.run(probe)));
    // Leaves out the requests of the cut run, so only those of the recovering run are stepped
    // through.
    const int steps = m_peer->handled() - cut;
    // The video alone needs four pieces, so a smaller count would mean it was not sent again and
    // the loop would prove little.
    ASSERT_GE(steps, 4);
    for (int step = 0; step < steps; ++step) {
        SCOPED_TRACE(step);
        freshPeer();
        const QString dir = cutAndLost(QStringLiteral("rec-%1").arg(step));
        // The cut run has already used up ordinals: if it made 12 requests, step 0 holds ordinal
        // 12.
        killWhenRequestArrives(dir, m_peer->handled() + step);
        // The request held at the kill was never served.
        const qsizetype held = server().requests().size() - 1;

        MeetingUploadQueue queue(ApiTestServer::baseUrl(), [] { return tokenOf(kToken); }, {});
        const auto resumed = QCoro::waitFor(queue.run(dir));
        ASSERT_TRUE(resumed) << resumed.error().description().toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir));
        QStringList all;
        for (const RecordedRequest& request : server().requests()) {
            all.append(methodAndPath(request));
        }
        // The resumed run may send the held request again; left in the list, a piece held at the
        // kill would count twice.
        all.removeAt(held);
        QStringList stored;
        for (const QString& id : m_peer->partIDs()) {
            const SecretaryPeer::Part part = m_peer->part(id);
            // Stricter than the first test: no part the server still holds may be left unfinished.
            ASSERT_TRUE(part.complete) << id.toStdString();
            stored.append(m_content.key(m_peer->storedBytes(id)));
            // Into a part the server holds, every piece went once.
            for (const qint64 piece : part.pieces.keys()) {
                EXPECT_EQ(all.count(QStringLiteral("PUT /storage/%1/%2").arg(id).arg(piece)), 1)
                    << id.toStdString() << " piece " << piece;
            }
        }
        std::sort(stored.begin(), stored.end());
        EXPECT_EQ(stored, (QStringList{"audio.m4a", "mic.m4a", "system.m4a", "video.mp4"}));
    }
}

} // namespace MeetingUploadKill
