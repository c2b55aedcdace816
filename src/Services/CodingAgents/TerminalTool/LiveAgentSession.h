#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// What a coding agent is doing, as its hooks or its session log last told: waiting for the user
// wins over working (an agent asking for a permission is still inside its turn).
enum class AgentActivity
{
    idle,
    working,
    waitingForUser,
};

namespace AgentActivities {

// "idle", "working", "waiting": the words the assistant server reads.
inline QString rawValue(AgentActivity activity)
{
    switch (activity) {
    case AgentActivity::working:
        return QStringLiteral("working");
    case AgentActivity::waitingForUser:
        return QStringLiteral("waiting");
    case AgentActivity::idle:
        break;
    }
    return QStringLiteral("idle");
}

} // namespace AgentActivities

// One coding-agent session running now in a terminal or an editor, whichever told of it: its hook
// record, its session log, or both (then one session, the hook's, with the log's answer while the
// hook has none). A snapshot, not updated afterwards.
struct LiveAgentSession
{
    // Tells the session from the others in lists: its log, else its hook record.
    QString id;
    // "claude", "codex", "gemini", "cursor", ...
    QString agent;
    // The last folder name of its working folder.
    QString project;
    std::optional<QString> cwd;
    // The process of the desktop application that hosts the agent, while that runs.
    std::optional<qint32> hostPid;
    AgentActivity activity = AgentActivity::idle;
    // What it waits for, while it waits for the user.
    std::optional<QString> attention;
    // Its last finished answer, whole.
    std::optional<QString> last;
    // Its latest line, masked: what it waits for, its last tool call or its answer's first line.
    QString lastText;
    QDateTime updatedAt;
    // Its record of hook events.
    std::optional<QString> hookKey;
    // Its followed session log.
    std::optional<QString> journalID;

    friend bool operator==(const LiveAgentSession&, const LiveAgentSession&) = default;
};
