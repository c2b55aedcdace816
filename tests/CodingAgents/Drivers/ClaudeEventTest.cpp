/*
 * Feeds single lines of JSON to ClaudeEvents::parse and compares the whole returned list with the
 * expected one, so a missing, extra or reordered event fails. One table carries the decoding
 * rules, from text that is no message at all to control responses. The opposite direction,
 * ClaudeInput, is checked by reading its bytes back with Qt's own JSON parser, not with
 * ClaudeEvents. The tests share no state and need no set-up.
 */
#include "Services/CodingAgents/Drivers/ClaudeEvent.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// The byte array ends at the first zero byte of the literal, so a row cannot carry an embedded
// NUL.
QList<ClaudeEvent> parse(const char* line)
{
    return ClaudeEvents::parse(QByteArray(line));
}

struct Case
{
    const char* line;
    // An empty list means the line is dropped without a trace. That differs from ClaudeOther,
    // which reports a message that has a type but no event of its own.
    QList<ClaudeEvent> events;
};

// Expected events are filled in by position. Swapping two fields of the same type in an event
// would still compile here and change what the rows mean.
TEST(ClaudeEvents, DecodesEveryKindAndFallsBackToDefaults)
{
    // Marks a field as absent, which is not the same as an empty string.
    const auto none = std::nullopt;
    // Appears twice in the row for a Bash call without input: once as the tool's name and once as
    // the summary that falls back to that name.
    const QString bash = QStringLiteral("Bash");
    // Damage is handled at different levels. One content block that is not an object ("x") voids
    // the whole message, even the good text before it, and one number among the errors empties
    // that list, yet a bad scalar only loses itself: duration 1.5 is not whole and becomes absent.
    // A tool's summary skips an empty or non-string description, so "" with command "ls" gives
    // "ls". Reset times are seconds with a fraction: 1700000000.5 becomes 1700000000500 ms in UTC.
    const Case cases[] = {
        // Not a message at all.
        {"not json", {}},
        {"[1,2]", {}},
        {"\"text\"", {}},
        {R"({"jsonrpc":"2.0","id":1})", {}},
        {R"({"type":5})", {}},
        // System messages.
        {R"({"type":"system","subtype":"init","session_id":"s1","model":"m","claude_code_version":"2"})",
         {ClaudeSessionInfo{QStringLiteral("s1"), QStringLiteral("m"), QStringLiteral("2")}}},
        {"{\"type\":\"system\",\"subtype\":\"init\"}\r", {ClaudeSessionInfo{}}},
        {R"({"type":"system"})", {ClaudeOther{QStringLiteral("system/")}}},
        {R"({"type":"system","subtype":"task_started"})",
         {ClaudeOther{QStringLiteral("system/task_started")}}},
        {R"({"type":"system","subtype":"task_started","task_id":"t","description":"d"})",
         {ClaudeTask{QStringLiteral("t"), none, QStringLiteral("d"), none, false}}},
        {R"({"type":"system","subtype":"task_notification","task_id":"t","status":"done","summary":"s"})",
         {ClaudeTaskEnd{QStringLiteral("t"), none, QStringLiteral("done"), QStringLiteral("s")}}},
        {R"({"type":"user"})", {ClaudeOther{QStringLiteral("user")}}},
        // Assistant content blocks in order; other blocks and empty texts give nothing.
        {R"({"type":"assistant","message":{"content":[{"type":"text","text":"a"},{"type":"thinking"},)"
         R"({"type":"tool_use","id":"u","name":"Bash","input":{"description":"","command":"ls"}}]}})",
         {ClaudeText{QStringLiteral("a"), none},
          ClaudeToolUse{QStringLiteral("u"), bash, QStringLiteral("ls"), none}}},
        {R"({"type":"assistant","message":{"content":[{"type":"text","text":""}]}})", {}},
        {R"({"type":"assistant","message":{"content":[{"type":"text","text":"a"},"x"]}})", {}},
        {R"({"type":"assistant","parent_tool_use_id":"p","message":{"content":[{"type":"text","text":"a"}]}})",
         {ClaudeText{QStringLiteral("a"), QStringLiteral("p")}}},
        {R"({"type":"assistant","parent_tool_use_id":null,"message":{"content":[)"
         R"({"type":"tool_use","name":"Task","input":{"description":1,"prompt":"go"}}]}})",
         {ClaudeToolUse{{}, QStringLiteral("Task"), QStringLiteral("go"), none}}},
        {R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Bash"}]}})",
         {ClaudeToolUse{{}, bash, bash, none}}},
        {R"({"type":"assistant","message":{"content":[{"type":"tool_use"}]}})", {ClaudeToolUse{}}},
        // Rate limits.
        {R"({"type":"rate_limit_event"})", {ClaudeRateLimit{QStringLiteral("unknown"), none, none}}},
        {R"({"type":"rate_limit_event","rate_limit_info":{"status":"rejected","rateLimitType":"five_hour",)"
         R"("resetsAt":1700000000.5}})",
         {ClaudeRateLimit{QStringLiteral("rejected"), QStringLiteral("five_hour"),
                          QDateTime::fromMSecsSinceEpoch(1700000000500, QTimeZone::utc())}}},
        {R"({"type":"rate_limit_event","rate_limit_info":{"resetsAt":"soon"}})",
         {ClaudeRateLimit{QStringLiteral("unknown"), none, none}}},
        // Results.
        {R"({"type":"result"})",
         {ClaudeTurnResult{none, QStringLiteral("unknown"), false, {}, none, none, {}}}},
        {R"({"type":"result","session_id":"s","subtype":"success","is_error":true,"result":"r",)"
         R"("duration_ms":12,"api_error_status":429,"errors":["a","b"]})",
         {ClaudeTurnResult{QStringLiteral("s"),
                           QStringLiteral("success"),
                           true,
                           QStringLiteral("r"),
                           12,
                           429,
                           {QStringLiteral("a"), QStringLiteral("b")}}}},
        {R"({"type":"result","duration_ms":1.5,"errors":["a",1]})",
         {ClaudeTurnResult{none, QStringLiteral("unknown"), false, {}, none, none, {}}}},
        // Control responses.
        {R"({"type":"control_response","response":{"subtype":"success","request_id":"r1"}})",
         {ClaudeControlResponse{QStringLiteral("r1"), true, none}}},
        {R"({"type":"control_response","response":{"subtype":"error","request_id":"r1","error":"no"}})",
         {ClaudeControlResponse{QStringLiteral("r1"), false, QStringLiteral("no")}}},
        {R"({"type":"control_response"})", {ClaudeControlResponse{}}},
    };
    // A failed row does not stop the loop. The printed line is what tells the rows apart.
    for (const Case& item : cases) {
        EXPECT_EQ(parse(item.line), item.events) << item.line;
    }
}

TEST(ClaudeEvents, RateLimitRejectionIsOnlyTheRejectedStatus)
{
    // Limit type and reset time stay empty in both values, so the answer can come from the status
    // alone.
    const ClaudeRateLimit rejected{QStringLiteral("rejected"), {}, {}};
    const ClaudeRateLimit warned{QStringLiteral("allowed_warning"), {}, {}};
    EXPECT_TRUE(rejected.isRejected());
    EXPECT_FALSE(warned.isRejected());
}

TEST(ClaudeInput, WritesOneLineThatReadsBackToTheSameMessage)
{
    // Quotes, two line feeds, a carriage return, a tab and Cyrillic letters: what JSON has to
    // escape or encode for the text to survive on one line.
    const QString text = QStringLiteral("строка \"в кавычках\"\nи вторая\r\n\tконец");
    const QByteArray line = ClaudeInput::line(ClaudeInput::user(text));
    ASSERT_TRUE(line.endsWith('\n'));
    // Together with the check above, this proves that the one raw line feed is the terminator. The
    // two inside the text must have been escaped, or a reader going line by line would see broken
    // messages.
    EXPECT_EQ(line.count('\n'), 1);
    // The JSON parser accepts trailing white space, so the terminator need not be cut off.
    // Unparsable bytes would give an empty object and fail the comparisons below.
    const QJsonObject back = QJsonDocument::fromJson(line).object();
    EXPECT_EQ(back.value(QStringLiteral("type")).toString(), QStringLiteral("user"));
    const QJsonObject message = back.value(QStringLiteral("message")).toObject();
    EXPECT_EQ(message.value(QStringLiteral("role")).toString(), QStringLiteral("user"));
    EXPECT_EQ(message.value(QStringLiteral("content")).toString(), text);

    // The request id sits at the top level here and the subtype inside "request", while in the
    // control responses decoded above both sit inside "response".
    const QJsonObject interrupt =
        QJsonDocument::fromJson(ClaudeInput::line(ClaudeInput::interrupt(QStringLiteral("kes-interrupt-1"))))
            .object();
    EXPECT_EQ(interrupt.value(QStringLiteral("type")).toString(), QStringLiteral("control_request"));
    EXPECT_EQ(interrupt.value(QStringLiteral("request_id")).toString(), QStringLiteral("kes-interrupt-1"));
    EXPECT_EQ(
        interrupt.value(QStringLiteral("request")).toObject().value(QStringLiteral("subtype")).toString(),
        QStringLiteral("interrupt"));
}

} // namespace
