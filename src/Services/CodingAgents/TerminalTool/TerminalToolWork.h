#pragma once

#include "Services/CodingAgents/TerminalTool/LiveAgentSession.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class KesTaskManager;

// The work behind the terminal tool's commands: hook events, the live agent sessions (list,
// lookup, waiting, sending, watching) and the desktop tools. The terminal tool server parses the
// requests, answers what it can itself and hands the rest to this.
class TerminalToolWork
{
public:
    // A live agent session as a request finds it: a snapshot, not updated afterwards.
    using Session = LiveAgentSession;

    virtual ~TerminalToolWork() = default;

    virtual void hookEvent(const QString& agent, const QString& json, std::optional<qint32> pid) = 0;
    virtual QString list() = 0;
    virtual std::optional<Session> session(const std::optional<QString>& project) = 0;
    virtual QString notFound(const std::optional<QString>& project) = 0;
    virtual QCoro::Task<QString> wait(Session session, int seconds, std::optional<int> taskID) = 0;
    virtual QCoro::Task<QString> send(QString text, Session session, std::optional<int> taskID) = 0;
    virtual QString watch(const Session& session, std::optional<int> taskID) = 0;
    // Removes and releases the watch on the session's folder; false when nothing watches it.
    virtual bool unwatch(const Session& session) = 0;
    virtual QCoro::Task<QString> paste(QString text) = 0;
    virtual QCoro::Task<QString> glance() = 0;
    // The background task manager while background tasks are available, else null.
    virtual KesTaskManager* tasks() = 0;
};
