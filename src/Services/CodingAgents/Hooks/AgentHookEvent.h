#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// What a coding agent's hook reported.
enum class AgentHookKind
{
    started,      // the user submitted a prompt; a turn begins
    stopped,      // the agent finished its turn
    attention,    // the agent waits for the user (a permission, for example)
    sessionStart, // the agent's session began
    sessionEnd,   // the agent's session ended
    response,     // a response text without the end of the turn
};

namespace AgentHookKinds {
QString rawValue(AgentHookKind kind);
std::optional<AgentHookKind> fromRawValue(const QString& raw);
} // namespace AgentHookKinds

// One recognised hook notification of a coding agent (Claude Code, Gemini CLI, Cursor, Codex):
// which agent said what about which session, in which folder, with which text.
struct AgentHookEvent
{
    QString agent;
    AgentHookKind kind = AgentHookKind::started;
    std::optional<QString> sessionID;
    std::optional<QString> cwd;
    std::optional<QString> text;

    friend bool operator==(const AgentHookEvent&, const AgentHookEvent&) = default;

    // The last path component of the folder.
    std::optional<QString> project() const;

    // Reads an agent's hook document. Every agent's names of each field are tried; everything
    // unknown is ignored. None when the document is not a JSON object or names no known event.
    static std::optional<AgentHookEvent> parse(const QString& agent, const QString& json);
};

// What is remembered of one agent session from its hook events.
struct HookSessionState
{
    QString agent;
    std::optional<QString> sessionID;
    std::optional<QString> cwd;
    bool working = false;
    std::optional<QString> attention;
    std::optional<QString> lastText;
    QDateTime updatedAt = QDateTime::currentDateTimeUtc();
    std::optional<QDateTime> stoppedAt;
    bool ended = false;
    std::optional<qint32> hostPID;

    friend bool operator==(const HookSessionState&, const HookSessionState&) = default;

    // "<agent>:<session id>", else "<agent>:<folder>", else "<agent>:?".
    QString key() const;
    static QString key(const AgentHookEvent& event);
    // The last path component of the folder; the agent's name without a folder.
    QString project() const;

    // Folds one event into the state, as having arrived at `now`.
    void apply(const AgentHookEvent& event, const QDateTime& now = QDateTime::currentDateTimeUtc());
};
