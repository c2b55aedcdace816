/*
 * Checks how hook messages of several coding agents become one common form, and how a session's
 * record is built from them. A table feeds JSON texts to AgentHookEvent::parse and compares the
 * whole result, including the case of no event at all. A second test applies a sequence of events
 * to one HookSessionState and looks at the record between steps, because the meaning of an event
 * depends on what was stored before it.
 */
#include "Services/CodingAgents/Hooks/AgentHookEvent.h"
#include "Core/Base/UtcZone.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the agent's name, its JSON and the event that must come out, where
// std::nullopt means that the message is passed over.
struct HookParseCase
{
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores only.
    const char* name;
    QString agent;
    QString json;
    std::optional<AgentHookEvent> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HookParseCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const HookParseCase& c, std::ostream* os)
{
    *os << c.name;
}

class AgentHookEventParse : public ::testing::TestWithParam<HookParseCase>
{};

TEST_P(AgentHookEventParse, ReadsEachAgentsShapes)
{
    const HookParseCase& c = GetParam();
    // Compares optionals, so a field that should be absent but is filled fails just like a wrong
    // one.
    EXPECT_EQ(AgentHookEvent::parse(c.agent, c.json), c.expected);
}

using K = AgentHookKind;
// The last part of this path, api, is what the state test expects as the project name.
const QString kApi = QStringLiteral("/home/u/api");

// Leaving out the text means that the event must have none, which is different from an empty text.
AgentHookEvent hookEvent(const QString& agent, K kind, std::optional<QString> session,
                         std::optional<QString> cwd, std::optional<QString> text = std::nullopt)
{
    // Filled by position. Session and folder have the same type, so exchanging them would still
    // compile.
    return AgentHookEvent{agent, kind, std::move(session), std::move(cwd), std::move(text)};
}

// The rows pin down these rules. Event names match whatever their case or underscores. Among
// alternative keys, an empty or non-string value is passed over: session_id 5 gives way to
// sessionId "s9". The folder is cwd if given, otherwise the first of workspace_roots, so
// ["/w/a","/w/b"] gives /w/a. A stop with status "aborted" loses its text, while "completed" or
// the number 3 keeps it. The exact name "codex" is read by type alone; "Codex" goes by event names
// like the others. Broken JSON, an array or blank input gives no event.
INSTANTIATE_TEST_SUITE_P(
    Table, AgentHookEventParse,
    ::testing::Values(
        HookParseCase{
            "ClaudeStop", "claude",
            R"({"hook_event_name":"Stop","session_id":"s1","cwd":"/home/u/api","last_assistant_message":"Готово."})",
            hookEvent("claude", K::stopped, "s1", kApi, "Готово.")},
        HookParseCase{"ClaudePrompt", "claude", R"({"hook_event_name":"UserPromptSubmit","session_id":"s1"})",
                      hookEvent("claude", K::started, "s1", std::nullopt)},
        HookParseCase{
            "ClaudeNotification", "claude",
            R"({"hook_event_name":"Notification","message":"Claude needs your permission to use Bash","cwd":"/home/u/api"})",
            hookEvent("claude", K::attention, std::nullopt, kApi,
                      "Claude needs your permission to use Bash")},
        HookParseCase{"NotificationWithoutMessage", "claude", R"({"hook_event_name":"Notification"})",
                      hookEvent("claude", K::attention, std::nullopt, std::nullopt)},
        HookParseCase{"ClaudeSessionStart", "claude",
                      R"({"hook_event_name":"SessionStart","session_id":"s2"})",
                      hookEvent("claude", K::sessionStart, "s2", std::nullopt)},
        HookParseCase{"ClaudeSessionEnd", "claude", R"({"hook_event_name":"SessionEnd","session_id":"s2"})",
                      hookEvent("claude", K::sessionEnd, "s2", std::nullopt)},
        HookParseCase{"GeminiBeforeAgent", "gemini",
                      R"({"hook_event_name":"BeforeAgent","sessionId":"g1","cwd":"/w"})",
                      hookEvent("gemini", K::started, "g1", "/w")},
        HookParseCase{"GeminiAfterAgent", "gemini",
                      R"({"hook_event_name":"AfterAgent","session_id":"g1","prompt_response":"Сделано"})",
                      hookEvent("gemini", K::stopped, "g1", std::nullopt, "Сделано")},
        HookParseCase{
            "CursorPrompt", "cursor",
            R"({"hook_event_name":"beforeSubmitPrompt","conversation_id":"c1","workspace_roots":["/w/a","/w/b"]})",
            hookEvent("cursor", K::started, "c1", "/w/a")},
        HookParseCase{"CursorResponse", "cursor",
                      R"({"hook_event_name":"afterAgentResponse","conversation_id":"c1","text":"Ответ"})",
                      hookEvent("cursor", K::response, "c1", std::nullopt, "Ответ")},
        HookParseCase{"CursorStopAborted", "cursor",
                      R"({"hook_event_name":"stop","status":"aborted","last_assistant_message":"x"})",
                      hookEvent("cursor", K::stopped, std::nullopt, std::nullopt)},
        HookParseCase{"StopCompletedKeepsText", "cursor",
                      R"({"hook_event_name":"stop","status":"completed","last_assistant_message":"x"})",
                      hookEvent("cursor", K::stopped, std::nullopt, std::nullopt, "x")},
        HookParseCase{"StopStatusOfAnotherTypeKeepsText", "cursor",
                      R"({"hook_event_name":"stop","status":3,"last_assistant_message":"x"})",
                      hookEvent("cursor", K::stopped, std::nullopt, std::nullopt, "x")},
        HookParseCase{
            "CodexNotify", "codex",
            R"({"type":"agent-turn-complete","thread-id":"t1","cwd":"/x","last-assistant-message":"done"})",
            hookEvent("codex", K::stopped, "t1", "/x", "done")},
        HookParseCase{"CodexOtherType", "codex", R"({"type":"approval-requested"})", std::nullopt},
        HookParseCase{"CodexIgnoresEventNames", "codex", R"({"hook_event_name":"Stop"})", std::nullopt},
        HookParseCase{"CapitalCodexReadsEventNames", "Codex", R"({"hook_event_name":"Stop"})",
                      hookEvent("Codex", K::stopped, std::nullopt, std::nullopt)},
        HookParseCase{"UpperCaseName", "claude", R"({"hook_event_name":"STOP"})",
                      hookEvent("claude", K::stopped, std::nullopt, std::nullopt)},
        HookParseCase{"EmptyNameFallsToOtherKey", "claude",
                      R"({"hook_event_name":"","hookEventName":"Stop"})",
                      hookEvent("claude", K::stopped, std::nullopt, std::nullopt)},
        HookParseCase{"NumericSessionPassedOver", "claude",
                      R"({"hook_event_name":"Stop","session_id":5,"sessionId":"s9"})",
                      hookEvent("claude", K::stopped, "s9", std::nullopt)},
        HookParseCase{
            "CwdWinsOverRoots", "cursor",
            R"({"hook_event_name":"stop","cwd":"/c","workspaceRoot":"/r","workspace_roots":["/w"]})",
            hookEvent("cursor", K::stopped, std::nullopt, "/c")},
        HookParseCase{"EmptyRootsNoFolder", "cursor", R"({"hook_event_name":"stop","workspace_roots":[]})",
                      hookEvent("cursor", K::stopped, std::nullopt, std::nullopt)},
        HookParseCase{"UnderscoreSessionNames", "gemini",
                      R"({"hook_event_name":"session_end","thread_id":"t"})",
                      hookEvent("gemini", K::sessionEnd, "t", std::nullopt)},
        HookParseCase{"UnknownEvent", "claude", R"({"hook_event_name":"PreToolUse"})", std::nullopt},
        HookParseCase{"NoEventName", "claude", R"({"session_id":"s"})", std::nullopt},
        HookParseCase{"WhiteSpaceOnly", "claude", " \n\t ", std::nullopt},
        HookParseCase{"Array", "claude", R"([{"hook_event_name":"Stop"}])", std::nullopt},
        HookParseCase{"NotJson", "claude", "Stop", std::nullopt}),
    [](const ::testing::TestParamInfo<HookParseCase>& info) { return std::string(info.param.name); });

TEST(HookSessionStateTest, FoldsEventsIntoTheRecord)
{
    // A fixed moment in UTC, so each expected time is an exact offset in seconds and nothing
    // depends on the clock.
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'800'000'000, utcZone());
    HookSessionState state{QStringLiteral("claude"), QStringLiteral("s1")};
    EXPECT_EQ(state.key(), QStringLiteral("claude:s1"));
    // With no folder known yet, the agent's name serves as the project.
    EXPECT_EQ(state.project(), QStringLiteral("claude"));

    // A first event that is a stop: not working, stopped now, its text kept.
    state.apply(hookEvent("claude", K::stopped, "s1", kApi, "Первый ответ"), t0);
    EXPECT_FALSE(state.working);
    EXPECT_EQ(state.stoppedAt, t0);
    EXPECT_EQ(state.lastText, QStringLiteral("Первый ответ"));
    // Now the last part of the stored folder: /home/u/api gives api.
    EXPECT_EQ(state.project(), QStringLiteral("api"));

    // A stop without text and an event without a folder keep what was stored.
    state.apply(hookEvent("claude", K::started, std::nullopt, std::nullopt), t0.addSecs(1));
    // The events from here on carry neither session nor folder; they are applied to this record
    // all the same, and the folder stays.
    EXPECT_TRUE(state.working);
    EXPECT_EQ(state.cwd, kApi);
    state.apply(hookEvent("claude", K::attention, std::nullopt, std::nullopt), t0.addSecs(2));
    // The stored word when a notification brings no message, so that waiting can still be told
    // from not waiting.
    EXPECT_EQ(state.attention, QStringLiteral("ждёт"));
    // Asking for attention does not end the turn.
    EXPECT_TRUE(state.working);
    state.apply(hookEvent("claude", K::stopped, std::nullopt, std::nullopt), t0.addSecs(3));
    // The stop without text leaves the earlier answer, drops the request for attention and moves
    // the time of stopping to its own.
    EXPECT_EQ(state.lastText, QStringLiteral("Первый ответ"));
    EXPECT_FALSE(state.attention);
    EXPECT_EQ(state.stoppedAt, t0.addSecs(3));

    // A response changes the text only.
    state.apply(hookEvent("claude", K::response, std::nullopt, std::nullopt, "Промежуточный"), t0.addSecs(4));
    EXPECT_EQ(state.lastText, QStringLiteral("Промежуточный"));
    // Still the time of the stop one second earlier, although updatedAt below has moved on with
    // the response.
    EXPECT_EQ(state.stoppedAt, t0.addSecs(3));
    EXPECT_FALSE(state.working);
    EXPECT_EQ(state.updatedAt, t0.addSecs(4));

    // An ended session comes back with a prompt.
    state.apply(hookEvent("claude", K::started, std::nullopt, std::nullopt), t0.addSecs(5));
    state.apply(hookEvent("claude", K::sessionEnd, std::nullopt, std::nullopt), t0.addSecs(6));
    // The end of a session also ends the work in progress, even though no stop came in between.
    EXPECT_TRUE(state.ended);
    EXPECT_FALSE(state.working);
    state.apply(hookEvent("claude", K::started, std::nullopt, std::nullopt), t0.addSecs(7));
    // Ending is not final: the prompt clears the mark and sets working again on the same record.
    EXPECT_FALSE(state.ended);
    EXPECT_TRUE(state.working);

    // The key of an event falls back step by step: the session id, then the folder, then a
    // question mark, each after the agent's name. Events without a session from the same agent and
    // folder therefore share one key, here codex:/x.
    EXPECT_EQ(HookSessionState::key(hookEvent("codex", K::stopped, std::nullopt, "/x")),
              QStringLiteral("codex:/x"));
    EXPECT_EQ(HookSessionState::key(hookEvent("codex", K::stopped, std::nullopt, std::nullopt)),
              QStringLiteral("codex:?"));
}

} // namespace
