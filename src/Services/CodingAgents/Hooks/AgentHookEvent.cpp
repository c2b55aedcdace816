/*
 * Reads the JSON that coding agents' hooks report, reduces it to one of six kinds of event and
 * folds such events into the state of a session. parse() looks up folder and session under several
 * spellings of the keys, then either takes the codex path or classifies by event name. Input it
 * does not recognise gives no event. apply() then updates a state, and the key() pair gives states
 * and events comparable names.
 */
#include "Services/CodingAgents/Hooks/AgentHookEvent.h"

#include "Core/Base/LenientJson.h"
#include "Services/ContextEngine/ContextRecords.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <initializer_list>

namespace {

// Both conversions below read this one table, so a new kind needs a row here. Without it
// rawValue() gives an empty string and fromRawValue() cannot return that kind.
constexpr std::array kKindNames{
    std::pair{AgentHookKind::started, "started"},
    std::pair{AgentHookKind::stopped, "stopped"},
    std::pair{AgentHookKind::attention, "attention"},
    std::pair{AgentHookKind::sessionStart, "sessionStart"},
    std::pair{AgentHookKind::sessionEnd, "sessionEnd"},
    std::pair{AgentHookKind::response, "response"},
};

// The value of the first key, in the order given, that holds a non-empty string.
std::optional<QString> firstString(const QJsonObject& object, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        std::optional<QString> value = LenientJson::string(object, QLatin1StringView(key));
        if (value && !value->isEmpty()) {
            return value;
        }
    }
    return std::nullopt;
}

// A single folder key wins over the list of roots, and from the list only the first entry is used.
std::optional<QString> folderOf(const QJsonObject& object)
{
    if (std::optional<QString> folder = firstString(object, {"cwd", "workspaceRoot"})) {
        return folder;
    }
    const QJsonValue roots = object.value(QLatin1String("workspace_roots"));
    if (!roots.isArray()) {
        return std::nullopt;
    }
    const QJsonArray array = roots.toArray();
    if (array.isEmpty()) {
        return std::nullopt;
    }
    // One entry of another type rejects the whole list: ["/a", "/b"] gives "/a", but ["/a", 5]
    // gives none.
    for (const QJsonValue& root : array) {
        if (!root.isString()) {
            return std::nullopt;
        }
    }
    return array.first().toString();
}

struct KindAndText
{
    AgentHookKind kind;
    std::optional<QString> text;
};

// Expects `name` in lower case, as parse() passes it: "UserPromptSubmit" arrives as
// "userpromptsubmit". Lowering keeps underscores, so the snake_case spellings are listed
// separately.
std::optional<KindAndText> classify(const QJsonObject& object, const QString& name)
{
    if (name == QLatin1String("userpromptsubmit") || name == QLatin1String("user_prompt_submit") ||
        name == QLatin1String("beforesubmitprompt") || name == QLatin1String("beforeagent")) {
        return KindAndText{AgentHookKind::started, std::nullopt};
    }
    if (name == QLatin1String("stop") || name == QLatin1String("afteragent")) {
        std::optional<QString> text =
            firstString(object, {"last_assistant_message", "lastAssistantMessage", "prompt_response"});
        const QJsonValue status = object.value(QLatin1String("status"));
        // A turn that ended with a status other than "completed" still counts as stopped, but its
        // text is dropped. A missing status, or one that is not a string, leaves the text in
        // place.
        if (status.isString() && status.toString() != QLatin1String("completed")) {
            text.reset();
        }
        return KindAndText{AgentHookKind::stopped, text};
    }
    if (name == QLatin1String("afteragentresponse")) {
        return KindAndText{AgentHookKind::response, firstString(object, {"text"})};
    }
    if (name == QLatin1String("notification")) {
        return KindAndText{AgentHookKind::attention, firstString(object, {"message"})};
    }
    if (name == QLatin1String("sessionstart") || name == QLatin1String("session_start")) {
        return KindAndText{AgentHookKind::sessionStart, std::nullopt};
    }
    if (name == QLatin1String("sessionend") || name == QLatin1String("session_end")) {
        return KindAndText{AgentHookKind::sessionEnd, std::nullopt};
    }
    return std::nullopt;
}

} // namespace

QString AgentHookKinds::rawValue(AgentHookKind kind)
{
    for (const auto& [candidate, name] : kKindNames) {
        if (candidate == kind) {
            return QLatin1String(name);
        }
    }
    return {};
}

std::optional<AgentHookKind> AgentHookKinds::fromRawValue(const QString& raw)
{
    for (const auto& [kind, name] : kKindNames) {
        if (raw == QLatin1String(name)) {
            return kind;
        }
    }
    return std::nullopt;
}

std::optional<QString> AgentHookEvent::project() const
{
    if (!cwd) {
        return std::nullopt;
    }
    return ContextText::lastPathComponent(*cwd);
}

std::optional<AgentHookEvent> AgentHookEvent::parse(const QString& agent, const QString& json)
{
    // Broken JSON, empty input and a top-level array all fail the object test and give no event.
    const QJsonDocument document = QJsonDocument::fromJson(json.trimmed().toUtf8());
    if (!document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const std::optional<QString> folder = folderOf(object);
    const std::optional<QString> session =
        firstString(object, {"session_id", "sessionId", "conversation_id", "thread-id", "thread_id"});
    // Codex events are told apart by `type`, so the hook name is not consulted for them. Only the
    // end of a turn is taken, and a missing `type` compares unequal and is dropped too.
    if (agent == QLatin1String("codex")) {
        if (firstString(object, {"type"}) != QStringLiteral("agent-turn-complete")) {
            return std::nullopt;
        }
        return AgentHookEvent{agent, AgentHookKind::stopped, session, folder,
                              firstString(object, {"last-assistant-message", "last_assistant_message"})};
    }
    // A missing name becomes an empty string, which classify() matches to nothing, so the event is
    // dropped.
    const QString name =
        firstString(object, {"hook_event_name", "hookEventName"}).value_or(QString()).toLower();
    const std::optional<KindAndText> classified = classify(object, name);
    if (!classified) {
        return std::nullopt;
    }
    return AgentHookEvent{agent, classified->kind, session, folder, classified->text};
}

QString HookSessionState::key() const
{
    // The session ID is preferred, then the folder, then "?": "codex:s1", "codex:/a/b" or
    // "codex:?". The result can change after apply(), when an event brings a session ID to a state
    // that had only a folder.
    return agent + QLatin1Char(':') + sessionID.value_or(cwd.value_or(QStringLiteral("?")));
}

// Must build the string just as the other key() does, or an event and a state with the same agent,
// session and folder would no longer compare equal.
QString HookSessionState::key(const AgentHookEvent& event)
{
    return event.agent + QLatin1Char(':') + event.sessionID.value_or(event.cwd.value_or(QStringLiteral("?")));
}

QString HookSessionState::project() const
{
    // Falls back to the agent's name, so a state without a folder still has something to show; the
    // event's project() gives none in that case.
    return cwd ? ContextText::lastPathComponent(*cwd) : agent;
}

// The agent is neither compared nor changed here, so the caller has to pass an event that belongs
// to this state.
void HookSessionState::apply(const AgentHookEvent& event, const QDateTime& now)
{
    updatedAt = now;
    // Events may leave out the folder or the session, and what earlier events told is then kept.
    if (event.cwd) {
        cwd = event.cwd;
    }
    if (event.sessionID) {
        sessionID = event.sessionID;
    }
    switch (event.kind) {
    // A new prompt also revives a session marked as ended. The last text and stop time stay from
    // the turn before.
    case AgentHookKind::started:
        working = true;
        attention.reset();
        ended = false;
        break;
    case AgentHookKind::stopped:
        working = false;
        attention.reset();
        stoppedAt = now;
        // A stop without text, such as one whose status was not "completed", leaves the earlier
        // answer in place.
        if (event.text) {
            lastText = event.text;
        }
        break;
    case AgentHookKind::attention:
        // Without a message a translated default is stored, so `attention` is set either way.
        // `working` is left as it was, and in this method only a start or a stop clears the mark.
        attention = event.text.value_or(QCoreApplication::translate("AgentHookEvent", "ждёт"));
        break;
    case AgentHookKind::sessionStart:
        ended = false;
        break;
    case AgentHookKind::sessionEnd:
        ended = true;
        working = false;
        break;
    // Carries an answer's text without ending the turn, so `working` and `stoppedAt` are
    // untouched.
    case AgentHookKind::response:
        if (event.text) {
            lastText = event.text;
        }
        break;
    }
}
