#pragma once

#include "Platform/KonsoleSessions.h"

// Konsole's windows over the session bus (org.kde.konsole.Window on the window's object, and
// org.kde.konsole.Session on the session's), the owner of a bus name from the bus itself. Each call waits one
// second at most.
class DBusKonsoleSessions : public KonsoleSessions
{
public:
    QCoro::Task<std::optional<qint64>> serviceProcess(QString service) override;
    QCoro::Task<std::optional<QList<int>>> sessions(Session session) override;
    QCoro::Task<std::optional<int>> currentSession(Session session) override;
    QCoro::Task<std::optional<SessionProcesses>> processes(Session session) override;
    QCoro::Task<bool> makeCurrent(Session session) override;
};
