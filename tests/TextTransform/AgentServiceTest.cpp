/*
 * Checks the client side of the text transform request against a local test server: which JSON
 * body is built from the arguments, how the answer is decoded, and what is returned when no usable
 * answer comes. Each call builds a service on a shared network manager and blocks until its
 * coroutine ends, so a test can look at the server's recorded requests straight afterwards. The
 * demo account supplies the normal answers, and single tests replace its route with their own.
 * Failures are expected to come back as ordinary paste results, not as errors.
 */
#include "Services/TextTransform/AgentService.h"

#include "AgentPrinters.h"
#include "DemoAccount.h"
#include "TestServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

namespace {

const QString kToken = QStringLiteral("transform-token");
const QString kPath = QStringLiteral("/api/text/transform");

class AgentServiceTest : public ::testing::Test
{
protected:
    // The server must be listening before a test reads its address. A failed assertion here keeps
    // the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        server.acceptToken(kToken);
        DemoAccount(server).install();
    }

    // Takes the request by value, so filling in the token and moving it away leaves the caller's
    // table entry unchanged. An empty baseURL selects the test server.
    AgentResult transform(AgentService::Request request, const QString& baseURL = {})
    {
        AgentService service(RestClient(network, baseURL.isEmpty() ? server.httpBaseUrl() : baseURL));
        // Tests for null rather than empty, so a case could still send an empty token on purpose;
        // requests that leave the token unset get the accepted one.
        if (request.token.isNull()) {
            request.token = kToken;
        }
        // Runs an event loop until the coroutine finishes, which lets network replies be handled
        // while the test waits.
        return QCoro::waitFor(service.transform(std::move(request)));
    }

    QJsonObject sentBody() const { return server.lastRequest(kPath).value().jsonObject().value(); }

    TestServer server;
    QNetworkAccessManager network;
};

TEST_F(AgentServiceTest, BuildsTheBodyFromTheArguments)
{
    struct Case
    {
        const char* name;
        AgentService::Request request;
        QJsonObject body;
    };
    // The arguments are, in order: text, selection, browser name, application id, style skipping,
    // command name and raw command text. A present selection, even an empty one, switches the mode
    // to "command", but an empty one adds no selected_text. An empty browser name is still sent as
    // "", while an empty application id, command name or raw text is left out. Blanks around text
    // and selection are sent as they are.
    const QList<Case> cases{
        {"plain dictation",
         {QStringLiteral("привет мир"), {}, {}, QStringLiteral("org.gnome.TextEditor")},
         {{"text", "привет мир"}, {"mode", "dictation"}, {"app_bundle_id", "org.gnome.TextEditor"}}},
        {"selection with empty text",
         {QString(), QStringLiteral(" выделено "), QStringLiteral("Firefox"), QString()},
         {{"text", ""}, {"mode", "command"}, {"selected_text", " выделено "}, {"browser_name", "Firefox"}}},
        {"empty selection still makes a command",
         {QStringLiteral("текст"), QString(), QString(), {}},
         {{"text", "текст"}, {"mode", "command"}, {"browser_name", ""}}},
        {"style skipped, command with raw text",
         {QStringLiteral(" текст "),
          {},
          {},
          {},
          true,
          QStringLiteral("translate"),
          QStringLiteral("переведи")},
         {{"text", " текст "},
          {"mode", "dictation"},
          {"skip_app_style", true},
          {"command", QJsonObject{{"name", "translate"}, {"raw_text", "переведи"}}}}},
        {"command without raw text, raw text without command",
         {QStringLiteral("a"), {}, {}, {}, false, QStringLiteral("fix"), QString()},
         {{"text", "a"}, {"mode", "dictation"}, {"command", QJsonObject{{"name", "fix"}}}}},
        {"raw text alone and an empty command name are not sent",
         {QStringLiteral("a"), {}, {}, {}, false, QString(), QStringLiteral("raw")},
         {{"text", "a"}, {"mode", "dictation"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests from earlier cases would otherwise break the count of exactly one below.
        server.clearRequests();
        transform(c.request);
        ASSERT_EQ(server.requests(kPath).size(), 1);
        EXPECT_EQ(sentBody(), c.body) << QJsonDocument(sentBody()).toJson().toStdString();
    }
}

TEST_F(AgentServiceTest, SendsJsonWithTheBearerTokenAndDecodesEveryActionOfTheDemoAccount)
{
    struct Case
    {
        const char* command;
        AgentActionType action;
    };
    // The empty command name stands for plain dictation, which the demo account answers with a
    // paste.
    const QList<Case> cases{
        {"", AgentActionType::Paste},
        {"explain", AgentActionType::ShowResult},
        {"search", AgentActionType::OpenURL},
        {"note", AgentActionType::AppleScript},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const AgentResult result =
            transform({QStringLiteral("купить хлеб"), {}, {}, {}, false, QString::fromLatin1(c.command)});
        EXPECT_EQ(result.actionType, c.action);
        EXPECT_EQ(result.original, QStringLiteral("купить хлеб"));
        // Looks for the tidied sentence inside the result instead of comparing the whole, because
        // the same check serves four different actions.
        EXPECT_TRUE(result.result.contains(QStringLiteral("Купить хлеб.")));
    }
    // This is the request of the last case, "note"; the method and headers are checked on that one
    // alone.
    const RecordedRequest request = server.lastRequest(kPath).value();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("content-type"), "application/json");
    EXPECT_EQ(request.header("authorization"), "Bearer " + kToken.toUtf8());

    const AgentResult link =
        transform({QStringLiteral("погода"), {}, {}, {}, false, QStringLiteral("search")});
    // Both the payload and its link are optional, so they must be confirmed before the dereference
    // below, which would otherwise be undefined.
    ASSERT_TRUE(link.payload && link.payload->url);
    // The query is percent-encoded UTF-8: each of the six Cyrillic letters takes two bytes, so "п"
    // becomes %D0%BF and the word becomes twelve escapes.
    EXPECT_EQ(*link.payload->url,
              QStringLiteral("https://search.kestro.local/?q=%D0%BF%D0%BE%D0%B3%D0%BE%D0%B4%D0%B0"));
    EXPECT_EQ(link.display, QStringLiteral("Открываю поиск"));

    const AgentResult script =
        transform({QStringLiteral("позвонить"), {}, {}, {}, false, QStringLiteral("reminder")});
    ASSERT_TRUE(script.payload && script.payload->script);
    EXPECT_EQ(script.payload->appName, QStringLiteral("Reminders"));
}

TEST_F(AgentServiceTest, SendsNothingWhenTextAndSelectionAreBlank)
{
    struct Case
    {
        const char* name;
        AgentService::Request request;
        QString pasted;
    };
    // The selection, when given, wins over the text: "\n\t" with "\n" selected gives back "\n".
    // The blanks must come back untrimmed.
    const QList<Case> cases{
        {"two blanks", {QStringLiteral("  ")}, QStringLiteral("  ")},
        {"one blank selected", {QString(), QStringLiteral(" ")}, QStringLiteral(" ")},
        {"newlines", {QStringLiteral("\n\t"), QStringLiteral("\n")}, QStringLiteral("\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(transform(c.request), AgentResult::pasting(c.pasted));
    }
    // Checked after the loop without clearing in between, so it covers all three cases at once.
    EXPECT_TRUE(server.requests(kPath).isEmpty());
}

TEST_F(AgentServiceTest, EveryFailureFallsBackToPastingTheSelectionOrTheText)
{
    struct Case
    {
        const char* name;
        ScriptedResponse response;
    };
    // The table runs from HTTP errors and a bodiless 204 through JSON that does not parse to JSON
    // that parses but does not fit: no data, an unknown action, a missing original or a number
    // where the link should be a string. A body that only partly fits is rejected as a whole, so
    // the "x" in its result is not pasted.
    const QList<Case> cases{
        {"server error", ScriptedResponse::json(500, QJsonObject{{"error", "boom"}})},
        {"unauthorised", ScriptedResponse::json(401, QJsonObject{})},
        {"no content", ScriptedResponse::raw(204, {})},
        {"malformed json", ScriptedResponse::malformedJson()},
        {"no data", ScriptedResponse::json(200, QJsonObject{{"ok", true}})},
        {"null data", ScriptedResponse::json(200, QJsonObject{{"data", QJsonValue::Null}})},
        {"unknown action",
         ScriptedResponse::json(200, QJsonObject{{"data", QJsonObject{{"result", "x"},
                                                                      {"original", "y"},
                                                                      {"action_type", "run_shell"}}}})},
        {"missing original",
         ScriptedResponse::json(
             200, QJsonObject{{"data", QJsonObject{{"result", "x"}, {"action_type", "paste"}}}})},
        {"wrongly typed payload",
         ScriptedResponse::json(200, QJsonObject{{"data", QJsonObject{{"result", "x"},
                                                                      {"original", "y"},
                                                                      {"payload", QJsonObject{{"url", 5}}},
                                                                      {"action_type", "open_url"}}}})},
        {"redirect", ScriptedResponse::redirect("http://127.0.0.1:1/elsewhere")},
        {"dropped connection", ScriptedResponse::dropped()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler refers to the loop's case by reference. That works because both calls below
        // finish before the loop moves on and the next case sets its own handler.
        server.route("POST", kPath, [&](const RecordedRequest&) { return c.response; });
        // Each failure is tried twice: with a selection, which is pasted back in preference to the
        // spoken text, and without one, where the text itself returns.
        EXPECT_EQ(transform({QStringLiteral("сказано"), QStringLiteral("выделено")}),
                  AgentResult::pasting(QStringLiteral("выделено")));
        EXPECT_EQ(transform({QStringLiteral("сказано")}), AgentResult::pasting(QStringLiteral("сказано")));
    }
}

TEST_F(AgentServiceTest, ReturnsADecodedAnswerUnchangedEvenWithAnEmptyResult)
{
    // Null payload and display count as absent, and the unknown keys "extra" and "meta" do not
    // spoil the decoding.
    server.respondJson("POST", kPath, 200,
                       QJsonObject{{"data", QJsonObject{{"result", ""},
                                                        {"original", "исходный"},
                                                        {"action_type", "show_result"},
                                                        {"payload", QJsonValue::Null},
                                                        {"display", QJsonValue::Null},
                                                        {"extra", 1}}},
                                   {"meta", "ignored"}});
    // The empty result is kept as it came: a well-formed answer does not trigger the fallback to
    // "текст". What to do with an empty result is decided later, by the result handler.
    const AgentResult expected{QString(), QStringLiteral("исходный"), AgentActionType::ShowResult, {}, {}};
    EXPECT_EQ(transform({QStringLiteral("текст")}), expected);
}

TEST_F(AgentServiceTest, UnreachableOrUnusableAddressesFallBack)
{
    struct Case
    {
        const char* name;
        QString baseURL;
    };
    // These addresses fail in different ways: a refused connection, a string that does not parse
    // because its bracket is not closed, and a remote host over plain http. The caller sees the
    // same paste result for all of them.
    const QList<Case> cases{
        {"nobody listening", QStringLiteral("http://127.0.0.1:1")},
        {"not a URL", QStringLiteral("http://[::1")},
        {"token never goes to a plain-http remote host", QStringLiteral("http://kestro.invalid")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        // The address is not empty, so the helper passes it on instead of substituting the test
        // server's.
        EXPECT_EQ(transform({QStringLiteral("текст")}, c.baseURL),
                  AgentResult::pasting(QStringLiteral("текст")));
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
