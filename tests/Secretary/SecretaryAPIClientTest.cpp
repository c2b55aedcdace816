/*
 * Runs a SecretaryAPIClient against a local test server and checks both the requests that arrive
 * and the results that come back. SetUp installs a scripted peer on the server; a test stores
 * meetings in the peer, queues special answers with failNext, and lets QCoro::waitFor run the
 * client's coroutine to its end before it looks at the request log. The server object and its log
 * outlive a single test, so the log is cleared at the start of each one and again where a later
 * phase counts requests. Peer, client and temporary directory belong to the fixture object and are
 * new for each test.
 */
#include "Services/Secretary/SecretaryAPIClient.h"

#include "ApiTestServer.h"
#include "LogCapture.h"
#include "SecretaryPeer.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Kind = SecretaryError::Kind;

// Used on both sides: SetUp registers it with the server and the provider of m_client returns it,
// so the two always agree.
const QString kToken = QStringLiteral("secretary-token");

// The token is taken by value because a coroutine copies its parameters into its own frame; a
// reference could dangle once the task outlives the caller's variable.
QCoro::Task<std::optional<QString>> tokenOf(std::optional<QString> token)
{
    co_return token;
}

// Each call starts a fresh task, since one provider serves many requests. The lambda itself is not
// a coroutine: the captures of a coroutine lambda live in the closure object and not in the frame,
// whereas here the token is handed to tokenOf as a parameter.
AccessTokenProvider tokenSource(std::optional<QString> token)
{
    return [token] { return tokenOf(token); };
}

// The arrays are present even when empty, because decoding refuses a record without action_items
// or segments or with null speakers. The task id holds a slash, so the task tests also exercise
// the encoding of a path segment.
QJsonObject record(const QString& ref, const QString& status = QStringLiteral("completed"))
{
    return {
        {"public_ref", ref},
        {"title", ref},
        {"status", status},
        {"created_at", "2026-12-17T10:00:00Z"},
        {"action_items", QJsonArray{QJsonObject{{"id", "t/1"}, {"title", "Сделать"}, {"is_done", false}}}},
        {"speakers", QJsonArray()},
        {"segments", QJsonArray()}};
}

// A request for which jsonObject() yields nothing reads as an empty object here, so a test that
// must tell an absent body from {} has to look at the raw body.
QJsonObject body(const RecordedRequest& request)
{
    return request.jsonObject().value_or(QJsonObject());
}

// Keeps the order of the list, so comparing the result checks the order of the meetings as well as
// their presence.
QStringList ids(const QList<Meeting>& meetings)
{
    QStringList result;
    for (const Meeting& meeting : meetings) {
        result.append(meeting.id);
    }
    return result;
}

// gtest builds a new fixture object for each test, so stored meetings, queued failures and written
// files do not carry over through the members; what does carry over is the server returned by
// server().
class SecretaryAPIClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server().clearRequests();
        server().acceptToken(kToken);
        m_peer = SecretaryPeer::install(server());
        // With no pause between polls, a report that goes through all of its polls finishes at
        // once. The number of polls stays the same, so the request counts still mean something.
        m_client.setReportPollInterval(std::chrono::milliseconds(0));
    }

    static TestServer& server() { return ApiTestServer::instance(); }

    // Leaves out transfers to the storage paths, which run between the API calls of a hand-over.
    // Tests address this list by position, so the order of arrival is kept.
    QList<RecordedRequest> apiRequests() const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : server().requests()) {
            if (request.path.startsWith(QLatin1String("/api/"))) {
                found.append(request);
            }
        }
        return found;
    }

    // Returns the full path for use in a draft. The QFile is closed when it leaves scope, so the
    // bytes are on disk before the client opens the file. Reusing a name replaces the earlier
    // content.
    QString file(const QString& name, const QByteArray& bytes)
    {
        QFile out(m_dir.filePath(name));
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return out.fileName();
    }

    std::shared_ptr<SecretaryPeer> m_peer;
    SecretaryAPIClient m_client{ApiTestServer::restClient(), tokenSource(kToken)};
    // Deletes its content with the fixture, so a path from file() is valid only while the test
    // runs.
    QTemporaryDir m_dir;
};

// For each row one request of the operation is answered with 500 and a detail text, and the
// operation must end in exactly that failure. A new client operation needs a row here; its method
// and pattern must match a request that the operation really sends, or the refusal is never met
// and the row fails.
TEST_F(SecretaryAPIClientTest, EveryOperationPassesTheServersRefusalOn)
{
    m_peer->addMeeting(record("m-1"));
    const QString audio = file("a.m4a", "a");
    using Call = std::function<std::optional<SecretaryError>(SecretaryAPIClient&)>;
    // The operations return results with different value types. Reducing them to an optional error
    // lets them all fit the one Call signature.
    auto errorOf = [](auto&& result) -> std::optional<SecretaryError> {
        return result ? std::nullopt : std::optional(result.error());
    };
    const QList<std::tuple<QByteArray, QString, Call>> cases{
        {"GET", "/api/capture/recordings", [&](auto& c) { return errorOf(QCoro::waitFor(c.meetings())); }},
        {"GET", ".*/m-1", [&](auto& c) { return errorOf(QCoro::waitFor(c.meeting("m-1"))); }},
        {"DELETE", ".*/m-1", [&](auto& c) { return errorOf(QCoro::waitFor(c.deleteMeeting("m-1"))); }},
        {"POST", ".*/process", [&](auto& c) { return errorOf(QCoro::waitFor(c.generateReport("m-1"))); }},
        {"PATCH", ".*/action-items/.*",
         [&](auto& c) { return errorOf(QCoro::waitFor(c.setTask("m-1", "t", true))); }},
        {"PATCH", ".*/m-1", [&](auto& c) { return errorOf(QCoro::waitFor(c.saveNotes("m-1", "n"))); }},
        {"POST", ".*/ask",
         [&](auto& c) { return errorOf(QCoro::waitFor(c.ask("m-1", "q", {}, std::nullopt))); }},
        {"POST", "/api/capture/shared/.*",
         [&](auto& c) { return errorOf(QCoro::waitFor(c.addShared("t"))); }},
        {"POST", ".*/share-link",
         [&](auto& c) { return errorOf(QCoro::waitFor(c.setShareLink("m-1", true))); }},
        {"GET", ".*/audio", [&](auto& c) { return errorOf(QCoro::waitFor(c.playback("m-1"))); }},
        {"POST", ".*/parts",
         [&](auto& c) {
             // The known reference lets the hand-over skip creating a meeting, so it gets as far
             // as registering the audio part, which is where this row refuses it.
             RecordingDraft draft;
             draft.publicRef = "m-1";
             draft.audioFile = audio;
             return errorOf(QCoro::waitFor(c.finishRecording(draft)));
         }},
        {"POST", ".*/complete",
         [&](auto& c) {
             // Same draft as above, but the refusal waits one step further on: registration and
             // bytes go through, and closing the part fails.
             RecordingDraft draft;
             draft.publicRef = "m-1";
             draft.audioFile = audio;
             return errorOf(QCoro::waitFor(c.finishRecording(draft)));
         }},
        {"POST", "/api/recording-processor/meetings",
         [&](auto& c) {
             // Without a reference the meeting has to be created first, so the creation request is
             // the one that fails.
             RecordingDraft draft;
             draft.audioFile = audio;
             return errorOf(QCoro::waitFor(c.finishRecording(draft)));
         }},
    };
    for (const auto& [method, path, call] : cases) {
        m_peer->failNext(method, path, ScriptedResponse::json(500, QJsonObject{{"detail", "сбой"}}));
        const std::optional<SecretaryError> error = call(m_client);
        ASSERT_TRUE(error) << path.toStdString();
        EXPECT_EQ(error->failure(), SecretaryFailure::http(500, "сбой")) << path.toStdString();
        // Drops a scripted answer that was not used, so that it cannot hit a request of the next
        // row.
        m_peer->clearFailures();
    }
}

// A missing token and an empty one are different cases. With nullopt the call ends before the
// network with userAuthenticationRequired; with an empty string, as in the next test, the request
// is sent.
TEST_F(SecretaryAPIClientTest, WithoutATokenNothingIsSent)
{
    SecretaryAPIClient signedOut(ApiTestServer::restClient(), tokenSource(std::nullopt));
    const auto result = QCoro::waitFor(signedOut.meeting("m-1"));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), Kind::userAuthenticationRequired);
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(SecretaryAPIClientTest, TheFrameSendsTheBearerTokenAndContentTypeOnlyWithABody)
{
    m_peer->addMeeting(record("m-1"));
    SecretaryAPIClient emptyToken(ApiTestServer::restClient(), tokenSource(QString()));
    // The result is ignored, since an empty token is not the accepted one and just the request
    // matters. Its header arrives as the bare scheme word with no blank behind it.
    QCoro::waitFor(emptyToken.meeting("m-1"));
    EXPECT_EQ(server().lastRequest("/api/capture/recordings/m-1")->header("authorization"), "Bearer");
    ASSERT_TRUE(QCoro::waitFor(m_client.saveNotes("m-1", " заметки \n")));
    // Copied out of the log, because the read further down goes to the same path and becomes its
    // last request.
    const RecordedRequest patch = *server().lastRequest("/api/capture/recordings/m-1");
    EXPECT_EQ(patch.method, "PATCH");
    EXPECT_EQ(patch.header("authorization"), "Bearer " + kToken.toUtf8());
    EXPECT_EQ(patch.header("content-type"), "application/json");
    // Blanks and the line break around the notes are part of the user's text and must arrive
    // untrimmed.
    EXPECT_EQ(body(patch), (QJsonObject{{"notes", " заметки \n"}}));
    // A read has no body, so it must not announce a content type; the PATCH to the same path did.
    QCoro::waitFor(m_client.meeting("m-1"));
    EXPECT_TRUE(server().lastRequest("/api/capture/recordings/m-1")->header("content-type").isEmpty());
}

// Shows how an answer is classified. An error status gives an http failure, with a message if the
// body offers one. A success status is parsed: an error member gives an api failure, null data
// gives cannotParseResponse, and an empty or broken body gives decoding. A lost connection gives
// network.
TEST_F(SecretaryAPIClientTest, RefusedAnswersBecomeHttpFailuresWithTheShortMessage)
{
    m_peer->addMeeting(record("m-1"));
    struct Case
    {
        ScriptedResponse response;
        Kind kind;
        // Empty for the kinds that carry no SecretaryFailure; for those the kind alone is
        // compared.
        std::optional<SecretaryFailure> failure;
    };
    const QList<Case> cases{
        {ScriptedResponse::json(404, QJsonObject()), Kind::failure,
         SecretaryFailure::http(404, std::nullopt)},
        {ScriptedResponse::json(500, QJsonObject{{"detail", "упал"}}), Kind::failure,
         SecretaryFailure::http(500, "упал")},
        {ScriptedResponse::json(409, QJsonObject{{"error", QJsonObject{{"code", "X"}, {"message", "m"}}}}),
         Kind::failure, SecretaryFailure::http(409, "m")},
        {ScriptedResponse::raw(502, "<html>gateway</html>", "text/html"), Kind::failure,
         SecretaryFailure::http(502, std::nullopt)},
        {ScriptedResponse::json(200,
                                QJsonObject{{"error", QJsonObject{{"code", "BUSY"}, {"message", "занят"}}}}),
         Kind::failure, SecretaryFailure::api("BUSY", "занят")},
        {ScriptedResponse::json(201, QJsonObject{{"data", QJsonValue::Null}}), Kind::cannotParseResponse,
         std::nullopt},
        {ScriptedResponse::raw(204, {}, {}), Kind::decoding, std::nullopt},
        {ScriptedResponse::malformedJson(), Kind::decoding, std::nullopt},
        {ScriptedResponse::dropped(), Kind::network, std::nullopt},
    };
    for (const Case& c : cases) {
        // Qt sends a request again once when a kept-alive connection closes under it.
        m_peer->failNext("GET", "/api/capture/recordings/m-1", c.response, c.response.dropConnection ? 2 : 1);
        // One scripted drop would not be enough: the repeated request would reach the stored
        // meeting and the call would succeed. The dropped row stands last, so a leftover drop
        // could not disturb another row.
        const auto result = QCoro::waitFor(m_client.meeting("m-1"));
        ASSERT_FALSE(result) << c.response.status;
        EXPECT_EQ(result.error().kind(), c.kind) << c.response.status;
        EXPECT_EQ(result.error().failure(), c.failure) << c.response.status;
    }
}

// Operations that return no payload look at the status alone. A 200 whose body holds an error
// member therefore counts as success here, while the same body fails a read of a meeting.
TEST_F(SecretaryAPIClientTest, AnswersWithoutPayloadSucceedOnAnySuccessStatusUnread)
{
    m_peer->addMeeting(record("m-1"));
    m_peer->failNext(
        "PATCH", "/api/capture/recordings/m-1/action-items/.*",
        ScriptedResponse::json(200, QJsonObject{{"error", QJsonObject{{"code", "X"}, {"message", "m"}}}}));
    EXPECT_TRUE(QCoro::waitFor(m_client.setTask("m-1", "t/1", true)));
    // The scripted answer was consumed by the call before, so this one reaches the peer itself,
    // and its id with the slash has to arrive as a single segment.
    EXPECT_TRUE(QCoro::waitFor(m_client.setTask("m-1", "t/1", false)));
    const RecordedRequest last = server().requests().last();
    EXPECT_EQ(body(last), (QJsonObject{{"is_done", false}}));
    EXPECT_EQ(m_peer->meeting("m-1")["action_items"].toArray().first()["is_done"], false);
    EXPECT_TRUE(QCoro::waitFor(m_client.deleteMeeting("m-1")));
    EXPECT_FALSE(m_peer->hasMeeting("m-1"));
    // Deleting twice is not silently accepted: the second call reports the 404, which callers
    // recognise through isNotFound().
    const auto gone = QCoro::waitFor(m_client.deleteMeeting("m-1"));
    ASSERT_FALSE(gone);
    EXPECT_TRUE(gone.error().isNotFound());
}

TEST_F(SecretaryAPIClientTest, IdentifiersAreEncodedAsOnePathSegmentAndDotSegmentsAreRefused)
{
    m_peer->addMeeting(record("a/b?c"));
    // Unencoded, the slash would split the reference into two segments and the question mark would
    // start the query, so the peer would not find the meeting.
    const auto read = QCoro::waitFor(m_client.meeting("a/b?c"));
    ASSERT_TRUE(read) << read.error().description().toStdString();
    EXPECT_EQ(read->id, QStringLiteral("a/b?c"));
    // Encoding cannot rescue these three. An empty segment vanishes from the address, and dot
    // segments are resolved away by URL handling, so a delete would be aimed at a different path.
    for (const QString& bad : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
        const auto refused = QCoro::waitFor(m_client.deleteMeeting(bad));
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().kind(), Kind::badURL);
    }
    // The one request is the successful read; the three refusals happened before anything was
    // sent.
    EXPECT_EQ(server().requests().size(), 1);
}

TEST_F(SecretaryAPIClientTest, TheListHoldsOwnMeetingsThenNewSharedOnesInListOrder)
{
    for (const QString& ref : {"a", "b", "c"}) {
        m_peer->addMeeting(record(ref));
    }
    // s1 is new and goes behind the own meetings. b is already an own meeting, so its shared entry
    // adds nothing and it keeps its second place.
    m_peer->addMeeting(record("s1"), true);
    m_peer->addMeeting(record("b"), true);
    // The first detail answers last.
    m_peer->failNext("GET", "/api/capture/recordings/a",
                     ScriptedResponse::json(200, QJsonObject{{"data", record("a")}}).withDelay(300));
    // Detail a is held back by 300 ms. A list filled in order of arrival would put it behind the
    // others, whereas the expected order follows the two lists.
    const auto listed = QCoro::waitFor(m_client.meetings());
    ASSERT_TRUE(listed) << listed.error().description().toStdString();
    EXPECT_EQ(ids(*listed), (QStringList{"a", "b", "c", "s1"}));
    EXPECT_EQ(server().requests().first().query.queryItemValue("limit"), "100");
    // Two lists and one detail each for a, b, c and s1. A fifth detail would mean that b was read
    // twice.
    EXPECT_EQ(server().requests().size(), 2 + 4);
}

TEST_F(SecretaryAPIClientTest, TheSharedListMayFailButTheOwnListAndEveryDetailMayNot)
{
    m_peer->addMeeting(record("a"));
    m_peer->addMeeting(record("b"));
    // Losing the shared list costs no own meetings: the call still succeeds with a and b.
    m_peer->failNext("GET", "/api/capture/shared", ScriptedResponse::json(500, QJsonObject()));
    EXPECT_EQ(ids(*QCoro::waitFor(m_client.meetings())), (QStringList{"a", "b"}));

    // One unreadable detail fails the whole call with that detail's error, instead of returning a
    // list that is silently short.
    m_peer->failNext("GET", "/api/capture/recordings/b", ScriptedResponse::json(404, QJsonObject()));
    const auto failed = QCoro::waitFor(m_client.meetings());
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().isNotFound());

    server().clearRequests();
    m_peer->failNext("GET", "/api/capture/recordings", ScriptedResponse::json(503, QJsonObject()));
    EXPECT_FALSE(QCoro::waitFor(m_client.meetings()));
    // When the own list is refused nothing else is requested, neither the shared list nor a
    // detail.
    EXPECT_EQ(server().requests().size(), 1);
}

TEST_F(SecretaryAPIClientTest, AReportIsPolledUntilCompletedOrFailed)
{
    m_peer->addMeeting(record("m-1", "completed"));
    // The peer shows one status per read. The first keeps the wait going, and so does the
    // capitalised "Completed", because the comparison is exact; the third read ends it. That makes
    // the three reads counted below.
    m_peer->setStatusesAfterProcessing({"processing", "Completed", "completed"});
    const auto report = QCoro::waitFor(m_client.generateReport("m-1"));
    ASSERT_TRUE(report);
    EXPECT_EQ(body(server().requests().first()), (QJsonObject{{"report", true}}));
    EXPECT_EQ(server().requests("/api/capture/recordings/m-1").size(), 3);

    QJsonObject failedRecord = record("m-2");
    m_peer->addMeeting(failedRecord);
    m_peer->setStatusesAfterProcessing({"failed"});
    const auto failed = QCoro::waitFor(m_client.generateReport("m-2"));
    ASSERT_FALSE(failed);
    // The record carries no reason, so the failure has none either and the general text applies.
    EXPECT_EQ(failed.error().failure(), SecretaryFailure::processingFailed(std::nullopt));
}

TEST_F(SecretaryAPIClientTest, AReportStillRunningAfterAllPollsIsReadOnceMoreAndReturned)
{
    m_peer->addMeeting(record("m-1"));
    // With a single status set, each read shows the report as still running, so the wait can end
    // just by running out of polls.
    m_peer->setStatusesAfterProcessing({"processing"});
    const auto report = QCoro::waitFor(m_client.generateReport("m-1"));
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->isProcessing);
    // The loop uses up kReportPolls reads, and one more fetches the record that is returned.
    // Running out of polls is not an error; the caller sees it from isProcessing.
    EXPECT_EQ(server().requests("/api/capture/recordings/m-1").size(), SecretaryAPIClient::kReportPolls + 1);

    server().clearRequests();
    // The last two arguments script one refusal after two requests have been let through. The
    // third read fails and ends the wait at once, so three reads are logged.
    m_peer->failNext("GET", "/api/capture/recordings/m-1", ScriptedResponse::json(500, QJsonObject()), 1, 2);
    EXPECT_FALSE(QCoro::waitFor(m_client.generateReport("m-1")));
    EXPECT_EQ(server().requests("/api/capture/recordings/m-1").size(), 3);
}

TEST_F(SecretaryAPIClientTest, QuestionsCarryTheHistoryAndTheLiveContextOnlyWhenGiven)
{
    m_peer->addMeeting(record("m-1"));
    const QList<ChatMessage> history{{ChatMessage::Role::user, "Кто?"},
                                     {ChatMessage::Role::assistant, "Анна"},
                                     {ChatMessage::Role::user, " а ещё "}};
    const auto answer = QCoro::waitFor(m_client.ask("m-1", " Что решили? ", history, std::nullopt));
    ASSERT_TRUE(answer);
    // The peer puts "Ответ: " before the question it received. The two blanks in a row are the
    // prefix's own and the question's leading one, which shows that the question was not trimmed.
    EXPECT_EQ(*answer, "Ответ:  Что решили? ");
    const QJsonObject sent = body(server().requests().last());
    EXPECT_EQ(sent["history"].toArray(), (QJsonArray{QJsonObject{{"role", "user"}, {"text", "Кто?"}},
                                                     QJsonObject{{"role", "assistant"}, {"text", "Анна"}},
                                                     QJsonObject{{"role", "user"}, {"text", " а ещё "}}}));
    EXPECT_FALSE(sent.contains("live_context"));
    // An empty QString still counts as a given context, so live_context is sent as "", whereas
    // nullopt above leaves the key out. Without a reference the path has no segment for the
    // meeting.
    QCoro::waitFor(m_client.ask(std::nullopt, "q", {}, QString()));
    const RecordedRequest withoutRef = server().requests().last();
    EXPECT_EQ(withoutRef.path, "/api/recording-processor/meetings/ask");
    EXPECT_EQ(body(withoutRef),
              (QJsonObject{{"question", "q"}, {"history", QJsonArray()}, {"live_context", ""}}));
}

TEST_F(SecretaryAPIClientTest, SharingAddsMeetingsByTokenAndSwitchesLinks)
{
    m_peer->addMeeting(record("m-1"));
    m_peer->addShareToken("tok/en?#", "m-1");
    // The slash, question mark and hash in the token must all be encoded, or the rest of the token
    // would be read as path, query or fragment.
    const auto added = QCoro::waitFor(m_client.addShared("tok/en?#"));
    ASSERT_TRUE(added) << added.error().description().toStdString();
    EXPECT_EQ(*added, "m-1");
    EXPECT_EQ(server().requests().size(), 1);

    const auto on = QCoro::waitFor(m_client.setShareLink("m-1", true));
    ASSERT_TRUE(on);
    // Two levels are checked: the outer result says whether the call worked, the inner optional
    // whether a link exists now. Switching off succeeds with an empty inner value.
    EXPECT_TRUE(on->has_value());
    const auto off = QCoro::waitFor(m_client.setShareLink("m-1", false));
    ASSERT_TRUE(off);
    EXPECT_FALSE(off->has_value());
    EXPECT_EQ(server().requests().last().method, "DELETE");
    EXPECT_TRUE(server().requests().last().body.isEmpty());
    m_peer->failNext("POST", ".*/share-link",
                     ScriptedResponse::json(200, QJsonObject{{"data", QJsonValue::Null}}));
    // Switching on has to yield a link, so null data is an error here and is not taken for "no
    // link".
    EXPECT_EQ(QCoro::waitFor(m_client.setShareLink("m-1", true)).error().kind(), Kind::cannotParseResponse);
}

TEST_F(SecretaryAPIClientTest, PlaybackKeepsOrderAndDropsAddressesThatAreNotSafeToFetch)
{
    m_peer->addMeeting(record("m-1"));
    const QString base = ApiTestServer::baseUrl();
    // Mixes web addresses with a file path, an ftp address and plain text. The web addresses
    // survive; an unusable entry is dropped without failing the call.
    const QJsonObject media{
        {"audio", QJsonArray{QJsonObject{{"url", "https://cdn.example/2.m4a"}},
                             QJsonObject{{"url", "file:///etc/passwd"}},
                             QJsonObject{{"url", base + "/1.m4a"}}, QJsonObject{{"url", "not a url"}}}},
        {"video",
         QJsonArray{QJsonObject{{"url", "https://cdn.example/v.mp4"}, {"start_seconds", 12.5}},
                    QJsonObject{{"url", "https://cdn.example/w.mp4"}, {"start_seconds", QJsonValue::Null}},
                    QJsonObject{{"url", "ftp://cdn.example/x.mp4"}}}}};
    m_peer->failNext("GET", ".*/audio", ScriptedResponse::json(200, QJsonObject{{"data", media}}));
    const auto playback = QCoro::waitFor(m_client.playback("m-1"));
    ASSERT_TRUE(playback);
    // The address ending in 2 stays first: playback follows the server's order and is not sorted
    // by name.
    EXPECT_EQ(playback->audio, (QList<QUrl>{QUrl("https://cdn.example/2.m4a"), QUrl(base + "/1.m4a")}));
    ASSERT_EQ(playback->videos.size(), 2);
    EXPECT_EQ(playback->videos.at(0).start, 12.5);
    // A null start_seconds reads as the start of the recording.
    EXPECT_EQ(playback->videos.at(1).start, 0);

    // A single bad entry is tolerated, but a missing video list breaks the format and fails the
    // whole answer.
    QJsonObject withoutVideo = media;
    withoutVideo.remove("video");
    m_peer->failNext("GET", ".*/audio", ScriptedResponse::json(200, QJsonObject{{"data", withoutVideo}}));
    EXPECT_EQ(QCoro::waitFor(m_client.playback("m-1")).error().kind(), Kind::decoding);
}

TEST_F(SecretaryAPIClientTest, TheHandOverCreatesSavesUploadsProcessesAndReadsBack)
{
    RecordingDraft draft;
    // Title and notes are both empty but are treated differently: the creation request leaves the
    // title out, while the notes are still saved as "".
    draft.title = QString();
    draft.notes = QString();
    draft.audioFile = file("audio-0.m4a", QByteArray(50, 'a'));
    draft.micFile = file("mic.m4a", QByteArray(40, 'm'));
    draft.systemFile = file("system.m4a", QByteArray(30, 's'));
    draft.videoFiles = {{file("video-1.mp4", QByteArray(20, 'v')), 2.0},
                        {m_dir.filePath("missing.mp4"), 4.0},
                        {file("video-3.mp4", QByteArray(20, 'w')), 6.0}};
    // Has to exist before the hand-over starts, because a failed extra file shows up in the log
    // and not in the result.
    LogCapture log("kestro.SecretaryAPI");
    const auto meeting = QCoro::waitFor(m_client.finishRecording(draft));
    ASSERT_TRUE(meeting) << meeting.error().description().toStdString();
    EXPECT_EQ(meeting->id, "m-1");
    // The meeting may be returned while the other files are still going up, so the test waits for
    // five parts: audio, mic, system and the two videos that exist.
    ASSERT_TRUE(waitUntil([&] { return m_peer->parts().size() == 5 && m_peer->parts().last().complete; }));
    const QList<RecordedRequest> api = apiRequests();
    EXPECT_EQ(body(api.at(0)), QJsonObject());
    EXPECT_EQ(body(api.at(1)), (QJsonObject{{"notes", ""}}));
    QStringList kinds;
    QList<QJsonValue> indices;
    for (const SecretaryPeer::Part& part : m_peer->parts()) {
        kinds.append(part.kind);
        indices.append(part.registration.value("part_index"));
    }
    EXPECT_EQ(kinds, (QStringList{"audio", "mic", "system", "video", "video"}));
    // Undefined means that the registration had no part_index key. The audio and the video after
    // the missing one are sent without an index, the others with 1.
    EXPECT_EQ(indices, (QList<QJsonValue>{QJsonValue::Undefined, 1, 1, 1, QJsonValue::Undefined}));
    ASSERT_TRUE(waitUntil([&] { return !log.messages().isEmpty(); }));
    EXPECT_TRUE(log.messages().first().startsWith("video upload failed missing.mp4:"));
}

TEST_F(SecretaryAPIClientTest, AHandOverWithoutAudioSendsNothingAndAnExistingMeetingIsNotCreatedAgain)
{
    RecordingDraft draft;
    // A microphone file does not replace the audio file: without the latter the hand-over is
    // refused before any request.
    draft.micFile = file("mic.m4a", "m");
    EXPECT_EQ(QCoro::waitFor(m_client.finishRecording(draft)).error().failure(),
              SecretaryFailure::notAvailableYet());
    EXPECT_TRUE(server().requests().isEmpty());

    m_peer->addMeeting(record("live-1", "recording"));
    // With a reference set, the first API request saves title and notes to that meeting, and the
    // peer's creation counter stays at 0.
    draft.publicRef = "live-1";
    draft.title = "Планёрка";
    draft.audioFile = file("audio-0.m4a", "a");
    const auto meeting = QCoro::waitFor(m_client.finishRecording(draft));
    ASSERT_TRUE(meeting);
    EXPECT_EQ(m_peer->created(), 0);
    const QList<RecordedRequest> api = apiRequests();
    EXPECT_EQ(api.first().method, "PATCH");
    EXPECT_EQ(
        QJsonDocument(body(api.first())).toJson(QJsonDocument::Compact),
        QJsonDocument(QJsonObject{{"title", "Планёрка"}, {"notes", ""}}).toJson(QJsonDocument::Compact));
    // The draft still names the microphone file, yet at this moment just the audio part is
    // registered; the hand-over does not wait for the extra files.
    EXPECT_EQ(m_peer->parts().size(), 1);
    // The last request reads the meeting back, so the order to process it stands one before.
    // Unlike generateReport it asks for no report.
    EXPECT_EQ(body(api.at(api.size() - 2)), (QJsonObject{{"report", false}}));
}

} // namespace
