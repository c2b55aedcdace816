#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The project name shown for an agent: the last folder name of its working folder (a trailing
// slash does not count), "Claude" when the folder is not known, empty for an empty folder.
QString agentProjectName(const std::optional<QString>& cwd);

// One finished turn of a coding agent: the text of its answer, where the agent works and its own
// session identifier. `at` is when this value was made, never a time read from the agent's log.
struct AgentTurn
{
    AgentTurn(QString text, std::optional<QString> cwd, QString sessionID);

    QString text;
    std::optional<QString> cwd;
    QString sessionID;
    QDateTime at;

    QString project() const { return agentProjectName(cwd); }
};

// One session log of a coding agent and the state of the agent that writes it. `id` is the full
// path of the log. `lastText` and `lastTurnText` are masked; `updatedAt` is the newest record time
// seen in the log and never moves backwards.
struct AgentSession
{
    // Before any record time: the start value of `updatedAt`.
    static QDateTime distantPast();

    QString id;
    QString sessionID;
    std::optional<QString> cwd;
    bool isWorking = false;
    bool waitingForUser = false;
    QString lastText;
    QDateTime updatedAt = distantPast();
    std::optional<QString> lastTurnText;

    QString project() const { return agentProjectName(cwd); }

    friend bool operator==(const AgentSession&, const AgentSession&) = default;
};
