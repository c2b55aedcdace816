#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// Konsole's own account of its tabs over the session bus: which sessions a window holds, which of
// them is the current one, and making one current. Main thread.
class KonsoleSessions
{
public:
    // A session (tab) of a Konsole window, as Konsole tells the programs it runs.
    struct Session
    {
        // The bus name of the Konsole process.
        QString service;
        // The window's object ("/Windows/1").
        QString window;
        // The session's number ("/Sessions/3" is 3).
        int session = 0;

        bool operator==(const Session&) const = default;
    };

    // The processes a session runs, as Konsole tells them.
    struct SessionProcesses
    {
        // The process Konsole started in the tab (its shell, or the command it was told).
        qint64 process = 0;
        // The process in front on the tab's terminal.
        qint64 foreground = 0;

        bool operator==(const SessionProcesses&) const = default;
    };

    virtual ~KonsoleSessions() = default;

    // The process that owns the bus name; nothing when no process does.
    virtual QCoro::Task<std::optional<qint64>> serviceProcess(QString service) = 0;
    // The numbers of the window's sessions; nothing when the window does not answer.
    virtual QCoro::Task<std::optional<QList<int>>> sessions(Session session) = 0;
    // The number of the window's current session; nothing when the window does not answer.
    virtual QCoro::Task<std::optional<int>> currentSession(Session session) = 0;
    // The session's processes; nothing when the session does not answer.
    virtual QCoro::Task<std::optional<SessionProcesses>> processes(Session session) = 0;
    // Makes the session the window's current one; false when the window did not take the call.
    virtual QCoro::Task<bool> makeCurrent(Session session) = 0;
};
