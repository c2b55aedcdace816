/*
 * Runs the voice-command client against an HTTP test server and checks both what comes back and
 * what was sent. A test scripts an answer for a method and path, waits for the client's coroutine
 * to finish, then compares the result and reads the recorded request. The server is one shared
 * instance while the client is new with each fixture, so the request log is emptied before a test
 * counts on it. Towards the end a peer holding a list of commands takes the place of scripted
 * answers, and the detector used for dictation is checked on top of the same route.
 */
#include "Services/Commands/CommandsAPIClient.h"

#include "Services/Commands/ServerCommandDetector.h"

#include "ApiTestServer.h"
#include "CommandsPeer.h"

#include <QCoroTask>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using Kind = RestError::Kind;

// The collection's path. A single command lives under it, as in kBase + "/c1", and detection is a
// POST to kBase + "/detect".
const QString kBase = QStringLiteral("/api/voice-commands/commands");

// A command as the server writes it; commandRecord below is the same command as the client should
// read it. The tests compare whole records, so a value changed in one must be changed in the
// other: id "a" gives the name "cmd_a" in both. The created_at key has no value in commandRecord,
// which also shows that a key beyond those is no reason to fail.
QJsonObject commandJson(const QString& id, qint64 sortOrder = 1)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), QStringLiteral("cmd_") + id},
                       {QStringLiteral("display_name"), QStringLiteral("Письмо")},
                       {QStringLiteral("description"), QStringLiteral("Оформи как письмо")},
                       {QStringLiteral("is_active"), true},
                       {QStringLiteral("sort_order"), sortOrder},
                       {QStringLiteral("created_at"), QStringLiteral("2026-01-01T00:00:00Z")}};
}

// The values go by position and the first four are strings, so two of them swapped would still
// compile and show up only as failed comparisons.
CommandRecord commandRecord(const QString& id, qint64 sortOrder = 1)
{
    return CommandRecord{id,
                         QStringLiteral("cmd_") + id,
                         QStringLiteral("Письмо"),
                         QStringLiteral("Оформи как письмо"),
                         true,
                         sortOrder};
}

// Works on its own copy, so one good object can serve as the base of many broken ones.
QJsonObject without(QJsonObject object, const QString& key)
{
    object.remove(key);
    return object;
}

// Replaces the value if the key is already there. Passing QJsonValue() leaves the key present with
// a null, which is a different case from without(), where the key is gone.
QJsonObject with(QJsonObject object, const QString& key, const QJsonValue& value)
{
    object.insert(key, value);
    return object;
}

// The requests are cleared before each test because the server outlives the fixture: a request
// left by an earlier test would spoil the checks that count requests or expect none.
class CommandsAPIClientTest : public ::testing::Test
{
protected:
    void SetUp() override { server().clearRequests(); }

    static TestServer& server() { return ApiTestServer::instance(); }

    CommandsAPIClient& client() { return m_client; }

    // Gives the latest request to that path, so when a test sends several to one path, each has to
    // be read before the next is sent. The tests dereference the result directly, which presumes
    // that a request did arrive there.
    static std::optional<RecordedRequest> last(const QString& path = kBase)
    {
        return server().lastRequest(path);
    }

private:
    CommandsAPIClient m_client{ApiTestServer::restClient()};
};

TEST_F(CommandsAPIClientTest, ListGivesTheCommandsInTheServersOrder)
{
    // The answer lists sort_order 2 before 1 on purpose: a client that sorted by it would give "a"
    // first and fail the comparison.
    server().respondJson(
        "GET", kBase, 200,
        QJsonObject{{QStringLiteral("commands"), QJsonArray{commandJson("b", 2), commandJson("a", 1)}}});

    // waitFor runs an event loop until the coroutine is done and hands back its result, which lets
    // the test read as plain sequential code.
    const auto commands = QCoro::waitFor(client().list(QStringLiteral("token-1")));

    ASSERT_TRUE(commands) << commands.error().text().toStdString();
    EXPECT_EQ(*commands, (QList<CommandRecord>{commandRecord("b", 2), commandRecord("a", 1)}));
    EXPECT_EQ(last()->header("authorization"), QByteArray("Bearer token-1"));
    // A GET has no body, so it should not announce a type for one.
    EXPECT_TRUE(last()->header("content-type").isEmpty());
}

TEST_F(CommandsAPIClientTest, AListWithOneBadCommandFailsAsAWhole)
{
    const QJsonObject good = commandJson("a");
    // An empty array is the one valid answer here. A missing key and a null are kept apart from
    // it: both must be errors, so that a broken answer is not shown as a user having no commands.
    const QList<std::pair<const char*, QByteArray>> cases{
        {"empty list", R"({"commands":[]})"},
        {"no commands key", R"({"items":[]})"},
        {"commands null", R"({"commands":null})"},
        {"not JSON", R"({"commands":[)"},
        {"empty body", ""},
    };
    for (const auto& [name, body] : cases) {
        server().respondJson("GET", kBase, 200, body);
        const auto commands = QCoro::waitFor(client().list(QString()));
        // The name is wrapped in a QByteArray to compare the text; two plain char pointers would
        // be compared by address.
        if (QByteArray(name) == "empty list") {
            ASSERT_TRUE(commands);
            EXPECT_TRUE(commands->isEmpty());
            continue;
        }
        ASSERT_FALSE(commands) << name;
        EXPECT_EQ(commands.error().kind, Kind::decodingError) << name;
    }
    // Each element differs from the good one in a single field, so a failure can be put down to
    // that field. They also rule out lenient conversions: 1 is not taken for true, 1.5 is not cut
    // to 1, and the number 7 is not turned into the text "7".
    const QList<std::pair<const char*, QJsonObject>> badElements{
        {"no sort_order", without(good, QStringLiteral("sort_order"))},
        {"description null", with(good, QStringLiteral("description"), QJsonValue())},
        {"is_active as text", with(good, QStringLiteral("is_active"), QStringLiteral("true"))},
        {"is_active as 1", with(good, QStringLiteral("is_active"), 1)},
        {"fractional sort_order", with(good, QStringLiteral("sort_order"), 1.5)},
        {"id as number", with(good, QStringLiteral("id"), 7)},
    };
    for (const auto& [name, element] : badElements) {
        // The good command comes first, so a reader that skipped bad elements, or stopped at the
        // first one, would return a list of one instead of the expected error.
        server().respondJson("GET", kBase, 200,
                             QJsonObject{{QStringLiteral("commands"), QJsonArray{good, element}}});
        const auto commands = QCoro::waitFor(client().list(QString()));
        ASSERT_FALSE(commands) << name;
        EXPECT_EQ(commands.error().kind, Kind::decodingError) << name;
    }
}

TEST_F(CommandsAPIClientTest, ChangesSendOnlyTheirFieldsAndGiveTheServersVersion)
{
    const QString item = kBase + QStringLiteral("/c1");
    // The answers differ from what is sent: the id "new" and the order 9 are not in the create
    // request, so the record compared below can only have come from the answer.
    server().respondJson("POST", kBase, 201, commandJson("new", 9));
    // This one answer serves both PUT calls below, the switch and the edit.
    server().respondJson("PUT", item, 200, commandJson("c1", 3));

    const auto created = QCoro::waitFor(
        client().create(QStringLiteral("Письмо"), QStringLiteral("Оформи как письмо"), QStringLiteral("t")));
    // The body is taken right after its call. The switch and the edit go to the same path, so
    // after the edit last(item) no longer gives the switch.
    const auto createBody = last()->jsonObject();
    const auto switched = QCoro::waitFor(client().update(QStringLiteral("c1"), false, QStringLiteral("t")));
    const auto switchBody = last(item)->jsonObject();
    const auto edited = QCoro::waitFor(client().updateContent(QStringLiteral("c1"), QStringLiteral("Итог"),
                                                              QStringLiteral("Кратко"), QStringLiteral("t")));
    const auto editBody = last(item)->jsonObject();

    ASSERT_TRUE(created);
    EXPECT_EQ(*created, commandRecord("new", 9));
    EXPECT_EQ(createBody,
              (QJsonObject{{QStringLiteral("display_name"), QStringLiteral("Письмо")},
                           {QStringLiteral("description"), QStringLiteral("Оформи как письмо")}}));
    ASSERT_TRUE(switched);
    // The request asked for is_active false while the scripted answer says true, and true is
    // expected: the client gives back the server's version and not its own request.
    EXPECT_EQ(*switched, commandRecord("c1", 3));
    // Whole objects are compared, so an extra field would fail too. A switch that also sent the
    // texts could overwrite an edit made elsewhere, and the edit below leaves out is_active for
    // the same reason.
    EXPECT_EQ(switchBody, (QJsonObject{{QStringLiteral("is_active"), false}}));
    ASSERT_TRUE(edited);
    EXPECT_EQ(editBody, (QJsonObject{{QStringLiteral("display_name"), QStringLiteral("Итог")},
                                     {QStringLiteral("description"), QStringLiteral("Кратко")}}));
    EXPECT_EQ(last(item)->method, QByteArray("PUT"));
    EXPECT_EQ(last(item)->header("content-type"), QByteArray("application/json"));
}

TEST_F(CommandsAPIClientTest, DeleteSucceedsOnAnyTwoHundredAndNeverReadsTheBody)
{
    const QString item = kBase + QStringLiteral("/c1");
    for (const QByteArray& body : {QByteArray(), QByteArray("not json"), QByteArray(R"({"deleted":true})")}) {
        // The empty body goes with 204 and the other two with 200. The text that is not JSON shows
        // that the body is not parsed, since parsing would turn a deletion that took place into an
        // error.
        server().respondJson("DELETE", item, body.isEmpty() ? 204 : 200, body);
        const auto removed = QCoro::waitFor(client().remove(QStringLiteral("c1"), QStringLiteral("t")));
        EXPECT_TRUE(removed) << body.constData();
    }
    EXPECT_TRUE(last(item)->body.isEmpty());
    EXPECT_TRUE(last(item)->header("content-type").isEmpty());
}

TEST_F(CommandsAPIClientTest, AnEmptySuccessfulAnswerFailsEveryReadingOperation)
{
    const QString item = kBase + QStringLiteral("/c1");
    // Each operation that has to read an answer gets a 204 with no body. Unlike a deletion, these
    // owe the caller a value, so a successful status alone is not enough.
    for (const auto& [method, path] :
         {std::pair{QByteArray("GET"), kBase}, std::pair{QByteArray("POST"), kBase},
          std::pair{QByteArray("PUT"), item},
          std::pair{QByteArray("POST"), kBase + QStringLiteral("/detect")}}) {
        server().respondJson(method, path, 204, QByteArray());
    }

    const QList<RestError::Kind> kinds{
        QCoro::waitFor(client().list(QString())).error().kind,
        QCoro::waitFor(client().create(QString(), QString(), QString())).error().kind,
        QCoro::waitFor(client().update(QStringLiteral("c1"), true, QString())).error().kind,
        QCoro::waitFor(client().updateContent(QStringLiteral("c1"), QString(), QString(), QString()))
            .error()
            .kind,
        QCoro::waitFor(client().detect(QStringLiteral("text"), QString())).error().kind};

    // Five copies of the kind, one for each call above and in the same order; an index at which
    // the lists differ points to the operation.
    EXPECT_EQ(kinds, QList<RestError::Kind>(5, Kind::decodingError));
}

TEST_F(CommandsAPIClientTest, RefusedAnswersKeepTheStatusAndTheBodyText)
{
    // The 300 shows that refusal begins outside the two hundreds and not at 400. In the last case
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is "(" and cannot continue one, so the body
    // is not valid text and the expected text is empty while the status is kept.
    const QList<std::tuple<int, QByteArray, QString>> cases{
        {401, "token expired", QStringLiteral("token expired")},
        {404, "Not Found", QStringLiteral("Not Found")},
        {300, "", QString()},
        {500, QByteArray("\xc3\x28", 2), QString()}};
    for (const auto& [status, body, text] : cases) {
        server().respondJson("GET", kBase, status, body);
        // Emptied on each round so that the count below stands for this status alone; the answer
        // scripted just before stays in place.
        server().clearRequests();
        const auto commands = QCoro::waitFor(client().list(QStringLiteral("t")));
        ASSERT_FALSE(commands) << status;
        EXPECT_EQ(commands.error().kind, Kind::httpError);
        EXPECT_EQ(commands.error().status, status);
        EXPECT_EQ(commands.error().bodyText, text);
        EXPECT_EQ(server().requests().size(), 1) << "a refused request is not repeated";
    }
}

TEST_F(CommandsAPIClientTest, DetectGivesACommandOnlyWhenTheServerDetectedOne)
{
    const QString detect = kBase + QStringLiteral("/detect");
    const QJsonObject command{{QStringLiteral("id"), QStringLiteral("c1")},
                              {QStringLiteral("name"), QStringLiteral("email")},
                              {QStringLiteral("display_name"), QStringLiteral("Письмо")},
                              {QStringLiteral("matched_text"), QStringLiteral("оформи письмом")}};
    // Holds the same values as the JSON above. The cases without a match take its other three
    // fields and put nullopt for the matched text.
    const DetectedCommand found{QStringLiteral("c1"), QStringLiteral("email"), QStringLiteral("Письмо"),
                                QStringLiteral("оформи письмом")};
    struct Case
    {
        const char* name;
        QJsonObject answer;
        // The result has two layers: the call itself succeeds or fails, and a successful call
        // holds a command or nullopt. The cases in this table are successful calls, so nullopt
        // here means that nothing was detected.
        std::optional<DetectedCommand> expected;
    };
    // A command is given only when the flag is true and a command object is present. With detected
    // false even a complete command is ignored, and with detected true a null or absent command
    // counts as none and not as an error. The matched text may be missing or null without losing
    // the command.
    const QList<Case> cases{
        {"detected with match",
         QJsonObject{{QStringLiteral("detected"), true}, {QStringLiteral("command"), command}}, found},
        {"detected without match",
         QJsonObject{{QStringLiteral("detected"), true},
                     {QStringLiteral("command"), without(command, QStringLiteral("matched_text"))}},
         DetectedCommand{found.id, found.name, found.displayName, std::nullopt}},
        {"match null",
         QJsonObject{
             {QStringLiteral("detected"), true},
             {QStringLiteral("command"), with(command, QStringLiteral("matched_text"), QJsonValue())}},
         DetectedCommand{found.id, found.name, found.displayName, std::nullopt}},
        {"detected, command null",
         QJsonObject{{QStringLiteral("detected"), true}, {QStringLiteral("command"), QJsonValue()}},
         std::nullopt},
        {"detected, no command", QJsonObject{{QStringLiteral("detected"), true}}, std::nullopt},
        {"not detected, full command",
         QJsonObject{{QStringLiteral("detected"), false}, {QStringLiteral("command"), command}},
         std::nullopt},
    };
    for (const Case& item : cases) {
        server().respondJson("POST", detect, 200, item.answer);
        const auto result = QCoro::waitFor(client().detect(QStringLiteral("оформи письмом"), QString()));
        ASSERT_TRUE(result) << item.name << ": " << result.error().text().toStdString();
        EXPECT_EQ(*result, item.expected) << item.name;
    }
    EXPECT_EQ(last(detect)->jsonObject(),
              (QJsonObject{{QStringLiteral("text"), QStringLiteral("оформи письмом")}}));

    // Here the answer cannot be read at all: the flag is missing, or a command is present but
    // lacks its display_name. An absent command is an ordinary "none", while an incomplete one is
    // an error.
    for (const QJsonObject& malformed :
         {QJsonObject{{QStringLiteral("command"), command}},
          QJsonObject{{QStringLiteral("detected"), true},
                      {QStringLiteral("command"), without(command, QStringLiteral("display_name"))}}}) {
        server().respondJson("POST", detect, 200, malformed);
        const auto result = QCoro::waitFor(client().detect(QStringLiteral("x"), QString()));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, Kind::decodingError);
    }
}

TEST_F(CommandsAPIClientTest, IdentifiersThatNameNoCommandAreRefusedBeforeSending)
{
    // Joined to the collection's path these would name something else: an empty identifier leaves
    // the collection itself, and in URL resolution "." and ".." are path steps, so "/commands/.."
    // leads to the parent. A deletion must not go there.
    for (const QString& id : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
        EXPECT_EQ(QCoro::waitFor(client().remove(id, QStringLiteral("t"))).error().kind, Kind::badURL);
        EXPECT_EQ(QCoro::waitFor(client().update(id, true, QStringLiteral("t"))).error().kind, Kind::badURL);
    }
    // Relies on the log having been emptied in SetUp; the error kind alone would not prove that
    // nothing was sent.
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(CommandsAPIClientTest, AnIdentifierWithASlashStaysInsideTheCollection)
{
    // A prefix route answers whatever follows the collection's path, so the test does not depend
    // on an exact route for the identifier and can look at the path the server recorded.
    server().routePrefix("PUT", kBase + QLatin1Char('/'), [](const RecordedRequest&) {
        return ScriptedResponse::json(200, commandJson("a/b"));
    });

    const auto updated = QCoro::waitFor(client().update(QStringLiteral("a/b"), true, QStringLiteral("t")));

    ASSERT_TRUE(updated) << updated.error().text().toStdString();
    EXPECT_EQ(server().requests().size(), 1);
    EXPECT_EQ(server().requests().first().path, kBase + QStringLiteral("/a/b"));
}

TEST_F(CommandsAPIClientTest, EveryOperationWorksAgainstTheServersCommands)
{
    server().acceptToken(QStringLiteral("token-1"));
    // The commands are handed over with p2 first and expected back with p1 first. The ordering is
    // the peer's work, as the client keeps the order it receives.
    CommandsPeer::install(server(), QJsonArray{commandJson("p2", 2), commandJson("p1", 1)});
    const QString token = QStringLiteral("token-1");

    // The calls build on each other and their order matters: the list is read before anything is
    // added, and the new command is found by its first name before it is renamed.
    const auto listed = QCoro::waitFor(client().list(token));
    const auto created = QCoro::waitFor(
        client().create(QStringLiteral("Сделай кратко"), QStringLiteral("Три предложения"), token));
    // Checked here and not with the rest below, because the next calls need the new command's
    // identifier.
    ASSERT_TRUE(created);
    const auto detected = QCoro::waitFor(client().detect(QStringLiteral("Текст. СДЕЛАЙ КРАТКО"), token));
    const auto switched = QCoro::waitFor(client().update(created->id, false, token));
    const auto edited = QCoro::waitFor(
        client().updateContent(created->id, QStringLiteral("Кратко"), QStringLiteral("Одно"), token));
    const auto removed = QCoro::waitFor(client().remove(QStringLiteral("p1"), token));
    const auto removedAgain = QCoro::waitFor(client().remove(QStringLiteral("p1"), token));
    const auto refused = QCoro::waitFor(client().list(QStringLiteral("stale-token")));
    const auto remaining = QCoro::waitFor(client().list(token));

    ASSERT_TRUE(listed);
    EXPECT_EQ(*listed, (QList<CommandRecord>{commandRecord("p1", 1), commandRecord("p2", 2)}));
    // The peer starts with the orders 1 and 2, so the new command comes after them with 3.
    EXPECT_EQ(created->sort_order, 3);
    EXPECT_TRUE(created->is_active);
    ASSERT_TRUE(detected);
    ASSERT_TRUE(detected->has_value());
    EXPECT_EQ((*detected)->id, created->id);
    // The match is the text as it was spoken, in capitals, and not the command's name as it was
    // created.
    EXPECT_EQ((*detected)->matchedText, QStringLiteral("СДЕЛАЙ КРАТКО"));
    ASSERT_TRUE(switched);
    EXPECT_FALSE(switched->is_active);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->display_name, QStringLiteral("Кратко"));
    // The edit sent only the texts, so the command stays switched off as the call before left it.
    EXPECT_FALSE(edited->is_active);
    EXPECT_TRUE(removed);
    // Removing p1 a second time is reported as an error, not passed over as already done.
    EXPECT_EQ(removedAgain.error().status, 404);
    EXPECT_EQ(refused.error().status, 401);
    ASSERT_TRUE(remaining);
    // Two at the start, one created, one removed: 2 + 1 - 1 = 2.
    EXPECT_EQ(remaining->size(), 2);
}

TEST_F(CommandsAPIClientTest, TheDictationRoadGetsTheDetectedCommandOrNoneOnFailure)
{
    const QString detect = kBase + QStringLiteral("/detect");
    // Unlike the client, the detector gives a plain optional, so a caller cannot tell a failed
    // request from a text with no command in it.
    ServerCommandDetector detector(ApiTestServer::restClient());
    server().respondJson(
        "POST", detect, 200,
        QJsonObject{{QStringLiteral("detected"), true},
                    {QStringLiteral("command"),
                     QJsonObject{{QStringLiteral("id"), QStringLiteral("c1")},
                                 {QStringLiteral("name"), QStringLiteral("email")},
                                 {QStringLiteral("display_name"), QStringLiteral("Письмо")},
                                 {QStringLiteral("matched_text"), QStringLiteral("письмом")}}}});

    const auto found = QCoro::waitFor(detector.detect(QStringLiteral("ответь письмом"), QStringLiteral("t")));
    // Scripting the same method and path again replaces the earlier answer, so the same call now
    // meets a failure.
    server().respondJson("POST", detect, 502, QByteArray("bad gateway"));
    const auto failed =
        QCoro::waitFor(detector.detect(QStringLiteral("ответь письмом"), QStringLiteral("t")));

    // The order differs from DetectedCommand's: name, matched text, identifier, display name. All
    // are texts, so a mix-up would still compile.
    EXPECT_EQ(found, (DictationCommand{QStringLiteral("email"), QStringLiteral("письмом"),
                                       QStringLiteral("c1"), QStringLiteral("Письмо")}));
    EXPECT_EQ(failed, std::nullopt);
    EXPECT_EQ(server().lastRequest(detect)->jsonObject(),
              (QJsonObject{{QStringLiteral("text"), QStringLiteral("ответь письмом")}}));
}

} // namespace
