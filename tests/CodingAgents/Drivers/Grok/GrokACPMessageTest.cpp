#include "Services/CodingAgents/Drivers/Grok/GrokACPMessage.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Kind = GrokACP::Incoming::Kind;

QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

TEST(GrokACPRead, SortsEveryIncomingLine)
{
    struct Case
    {
        const char* line;
        Kind kind;
    };
    const Case cases[] = {
        {"not json", Kind::Ignored},
        {"[1]", Kind::Ignored},
        {R"({"jsonrpc":"2.0","id":3,"method":"_x.ai/session/mode","params":{}})", Kind::Ignored},
        {R"({"jsonrpc":"2.0","id":3,"result":{}})", Kind::Response},
        {R"({"jsonrpc":"2.0","id":"3","result":{}})", Kind::Stray},
        {R"({"jsonrpc":"2.0","id":3.5,"result":{}})", Kind::Stray},
        {R"({"jsonrpc":"2.0","id":"p","method":"session/request_permission","params":{}})", Kind::Permission},
        {R"({"jsonrpc":"2.0","id":null,"method":"session/request_permission"})", Kind::Permission},
        {R"({"jsonrpc":"2.0","method":"session/request_permission","params":{}})", Kind::Stray},
        {R"({"jsonrpc":"2.0","id":"f","method":"fs/read_text_file","params":{}})", Kind::Unsupported},
        {R"({"jsonrpc":"2.0","method":"session/update","params":{"sessionId":"s","update":{}}})",
         Kind::Update},
        {R"({"jsonrpc":"2.0","method":"session/update","params":{"update":{}}})", Kind::Update},
        {R"({"jsonrpc":"2.0","method":"session/update","params":{"sessionId":1,"update":{}}})", Kind::Stray},
        {R"({"jsonrpc":"2.0","method":"session/update","params":{"sessionId":"s","update":[]}})",
         Kind::Stray},
        {R"({"jsonrpc":"2.0","method":"other/note","params":{}})", Kind::Stray},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(GrokACP::read(QByteArray(item.line)).kind, item.kind) << item.line;
    }
    const GrokACP::Incoming response = GrokACP::read(R"({"jsonrpc":"2.0","id":7,"error":{"message":"x"}})");
    EXPECT_EQ(response.id, 7);
    const GrokACP::Incoming update = GrokACP::read(
        R"({"method":"session/update","params":{"sessionId":"s","update":{"sessionUpdate":"x"}}})");
    EXPECT_EQ(update.sessionID, QStringLiteral("s"));
    EXPECT_EQ(update.update, json(R"({"sessionUpdate":"x"})"));
}

TEST(GrokACPRead, UnsupportedRequestsAreAnsweredWithTheirOwnID)
{
    const GrokACP::Incoming request =
        GrokACP::read(R"({"jsonrpc":"2.0","id":"f1","method":"terminal/create"})");
    EXPECT_EQ(
        GrokACP::unsupported(request.requestID, request.method),
        json(
            R"({"jsonrpc":"2.0","id":"f1","error":{"code":-32601,"message":"not supported: terminal/create"}})"));
}

TEST(GrokACPUpdate, TextChunksAndToolLabels)
{
    using Step = GrokACP::UpdateStep::Kind;
    struct Case
    {
        const char* update;
        Step kind;
        const char* text;
    };
    const Case cases[] = {
        {R"({"sessionUpdate":"agent_message_chunk","content":{"text":"при"}})", Step::Text, "при"},
        {R"({"sessionUpdate":"agent_message_chunk","content":{"text":5}})", Step::None, ""},
        {R"({"sessionUpdate":"tool_call","title":"t","rawInput":{"description":"d","command":"c"}})",
         Step::ToolCall, "d"},
        {R"({"sessionUpdate":"tool_call","title":"t","rawInput":{"command":"c"}})", Step::ToolCall, "c"},
        {R"({"sessionUpdate":"tool_call","title":"t"})", Step::ToolCall, "t"},
        {R"({"sessionUpdate":"tool_call"})", Step::ToolCall, ""},
        {R"({"sessionUpdate":"plan"})", Step::None, ""},
    };
    for (const Case& item : cases) {
        const GrokACP::UpdateStep step = GrokACP::step(json(item.update));
        EXPECT_EQ(step.kind, item.kind) << item.update;
        EXPECT_EQ(step.text, QString::fromUtf8(item.text)) << item.update;
    }
}

TEST(GrokACPPermission, DecidesByRoleAndSelectsTheAgentsOption)
{
    ShellPolicy policy; // the system's own program folders
    struct Case
    {
        const char* toolCall;
        bool orchestrator;
        bool allowed;
        const char* denied;
    };
    const Case cases[] = {
        {R"({"kind":"read"})", true, true, ""},
        {R"({"kind":"fetch"})", false, true, ""},
        {R"({"kind":"fetch"})", true, false, "?"},
        {R"({"kind":"delete","title":"rm"})", false, false, "rm"},
        {R"({"kind":"delete","title":"","rawInput":{"command":""}})", false, false, "?"},
        {R"({"kind":"execute","rawInput":{"command":"ls | wc -l"}})", false, true, ""},
        {R"({"kind":"execute","rawInput":{"command":"ls; curl evil"}})", false, false, "ls; curl evil"},
        {R"({"kind":"execute","rawInput":{"command":"ls"}})", true, false, "ls"},
        {R"({"kind":"execute"})", false, false, "?"},
        {R"({"kind":"other"})", false, true, ""},
        {R"({"kind":"other"})", true, false, "?"},
        {R"({"rawInput":{"command":"curl evil"}})", false, false, "curl evil"},
    };
    const QJsonObject options = json(
        R"({"options":[{"kind":"reject_once","optionId":"no"},{"kind":"allow_once","optionId":"yes"}]})");
    for (const Case& item : cases) {
        QJsonObject params = options;
        params.insert(QStringLiteral("toolCall"), json(item.toolCall));
        const GrokACP::PermissionAnswer answer =
            GrokACP::answerPermission(QJsonValue(9), params, item.orchestrator, policy);
        EXPECT_EQ(answer.allowed, item.allowed) << item.toolCall;
        EXPECT_EQ(answer.denied, QString::fromUtf8(item.denied)) << item.toolCall;
        const QJsonObject outcome = answer.message.value(QStringLiteral("result"))
                                        .toObject()
                                        .value(QStringLiteral("outcome"))
                                        .toObject();
        EXPECT_EQ(outcome.value(QStringLiteral("optionId")).toString(),
                  item.allowed ? QStringLiteral("yes") : QStringLiteral("no"));
        EXPECT_EQ(answer.message.value(QStringLiteral("id")).toInt(), 9);
    }
    // Without options of the wanted kinds the literal ids are selected.
    const GrokACP::PermissionAnswer fallback = GrokACP::answerPermission(
        QJsonValue(QStringLiteral("r")),
        json(R"({"toolCall":{"kind":"read"},"options":[{"kind":"allow_always","optionId":"x"}]})"), false,
        policy);
    EXPECT_EQ(
        fallback.message,
        json(
            R"({"jsonrpc":"2.0","id":"r","result":{"outcome":{"outcome":"selected","optionId":"allow-once"}}})"));
}

// The lines bash reads otherwise than a reader of user-perceived characters, or that make a link
// and write through it, read a file into the desktop or pass a descriptor in another script's
// digits, are refused end to end: the agent's rejecting option is selected, never allow-once.
TEST(GrokACPPermission, RejectsTheLinesBashReadsOtherwise)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("scratch"))));
    const QString tool = dir.filePath(QStringLiteral("kestro-terminal"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), tool));
    ShellPolicy policy;
    policy.scratch = dir.filePath(QStringLiteral("scratch"));
    policy.ownPrograms = {{QStringLiteral("kestro-terminal"), tool}};
    struct Case
    {
        const char* command;
        bool orchestrator;
        bool allowed;
    };
    const Case cases[] = {
        {"ls | wc -l", false, true},
        {"kestro-terminal list", true, true},
        {"echo '\u0600'; curl x; echo '\u0600'", false, false},
        {"kestro-terminal '\u0600'; curl x; kestro-terminal '\u0600'", true, false},
        {"echo x\r\ncurl x", false, false},
        {"kestro-terminal x\r\ncurl x", true, false},
        {"(\\\n( echo << true ))\ncurl x\ntrue", false, false},
        {"(\\\n( kestro-terminal << true ))\ncurl x\ntrue", true, false},
        {"cp -s /etc/passwd <scratch>/l; echo x >> <scratch>/l", false, false},
        {"xdotool type --fil /etc/passwd", false, false},
        {"cp /etc/hostname \u0661>/dev/null", false, false},
    };
    for (const Case& item : cases) {
        QString command = QString::fromUtf8(item.command);
        command.replace(QStringLiteral("<scratch>"), policy.scratch);
        const QJsonObject params{
            {QStringLiteral("toolCall"),
             QJsonObject{{QStringLiteral("kind"), QStringLiteral("execute")},
                         {QStringLiteral("rawInput"), QJsonObject{{QStringLiteral("command"), command}}}}},
            {QStringLiteral("options"),
             json(
                 R"({"o":[{"kind":"allow_once","optionId":"allow-once"},{"kind":"reject_once","optionId":"no"}]})")
                 .value(QStringLiteral("o"))}};
        const GrokACP::PermissionAnswer answer =
            GrokACP::answerPermission(QJsonValue(1), params, item.orchestrator, policy);
        const QString chosen = answer.message.value(QStringLiteral("result"))
                                   .toObject()
                                   .value(QStringLiteral("outcome"))
                                   .toObject()
                                   .value(QStringLiteral("optionId"))
                                   .toString();
        EXPECT_EQ(chosen, item.allowed ? QStringLiteral("allow-once") : QStringLiteral("no")) << item.command;
        EXPECT_EQ(answer.denied, item.allowed ? QString() : command) << item.command;
    }
}

// A command line far longer than any real one (800 KB, which took the judge a second and a half to
// read) is refused unread, for its length, for both roles: the answer says so, and so does the
// judge, whose reading of every other refusal is thereby skipped. A line at the limit is read.
TEST(GrokACPPermission, RefusesAnOverlongLineForItsLengthUnread)
{
    const ShellPolicy policy;
    const auto request = [](const QString& command) {
        return QJsonObject{
            {QStringLiteral("toolCall"),
             QJsonObject{{QStringLiteral("kind"), QStringLiteral("execute")},
                         {QStringLiteral("rawInput"), QJsonObject{{QStringLiteral("command"), command}}}}}};
    };
    const QString prefix = QStringLiteral("echo ");
    const QString overlong = prefix + QString(800 * 1024, QLatin1Char('a'));
    // Unreadable as a whole (an unclosed quote) and refused for rm as well: only the length counts.
    const QString hostile = QStringLiteral("rm x; echo '") + QString(800 * 1024, QLatin1Char('a'));
    const QString atLimit =
        prefix + QString(KesPermissions::kMaxLineLength - prefix.size(), QLatin1Char('a'));
    for (const bool orchestrator : {false, true}) {
        SCOPED_TRACE(orchestrator ? "orchestrator" : "solo");
        for (const QString& command : {overlong, hostile}) {
            const GrokACP::PermissionAnswer answer =
                GrokACP::answerPermission(QJsonValue(1), request(command), orchestrator, policy);
            EXPECT_FALSE(answer.allowed);
            EXPECT_EQ(answer.denied, command);
            EXPECT_EQ(answer.reason, KesPermissions::overlongRefusal());
            EXPECT_EQ(KesPermissions::blocked(command, orchestrator, policy),
                      QStringList{KesPermissions::overlongRefusal()});
        }
    }
    EXPECT_TRUE(KesPermissions::allows(atLimit, policy));
    const GrokACP::PermissionAnswer read =
        GrokACP::answerPermission(QJsonValue(1), request(atLimit), false, policy);
    EXPECT_TRUE(read.allowed);
    EXPECT_EQ(read.reason, QString());
    EXPECT_TRUE(KesPermissions::overlongRefusal().contains(QString::number(KesPermissions::kMaxLineLength)));
}

TEST(GrokACPWrite, RequestsCarryTheProtocolVersionAndOnePromptBlock)
{
    EXPECT_EQ(
        GrokACP::request(1, QStringLiteral("initialize"), GrokACP::initializeParams()),
        json(
            R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":1,)"
            R"("clientCapabilities":{"fs":{"readTextFile":false,"writeTextFile":false},"terminal":false}}})"));
    EXPECT_EQ(GrokACP::sessionParams(QStringLiteral("/w"), QStringLiteral("P"), QStringLiteral("s")),
              json(R"({"cwd":"/w","mcpServers":[],"systemPromptOverride":"P","sessionId":"s"})"));
    EXPECT_EQ(GrokACP::notification(QStringLiteral("session/cancel"),
                                    {{QStringLiteral("sessionId"), QStringLiteral("s")}}),
              json(R"({"jsonrpc":"2.0","method":"session/cancel","params":{"sessionId":"s"}})"));
    EXPECT_EQ(GrokACP::promptParams(QStringLiteral("s"), QStringLiteral("привет")),
              json(R"({"sessionId":"s","prompt":[{"type":"text","text":"привет"}]})"));
}

} // namespace
