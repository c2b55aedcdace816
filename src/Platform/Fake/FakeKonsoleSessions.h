#pragma once

#include "Platform/KonsoleSessions.h"

#include <QHash>

// Konsole windows written by hand: each window's sessions and its current one, the process behind
// each bus name; records every session made current.
class FakeKonsoleSessions : public KonsoleSessions
{
public:
    struct Window
    {
        QList<int> sessions;
        int current = 0;
        // A window that keeps its current session whatever it is asked.
        bool refusesSwitch = false;
        // The processes of each session, by its number.
        QHash<int, SessionProcesses> processes;
    };

    QHash<QString, qint64> owners;
    QHash<QString, Window> windows;
    QList<int> madeCurrent;

    QCoro::Task<std::optional<qint64>> serviceProcess(QString service) override
    {
        co_return owners.contains(service) ? std::optional(owners.value(service)) : std::nullopt;
    }
    QCoro::Task<std::optional<QList<int>>> sessions(Session session) override
    {
        const Window* window = find(session);
        co_return window ? std::optional(window->sessions) : std::nullopt;
    }
    QCoro::Task<std::optional<int>> currentSession(Session session) override
    {
        const Window* window = find(session);
        co_return window ? std::optional(window->current) : std::nullopt;
    }
    QCoro::Task<std::optional<SessionProcesses>> processes(Session session) override
    {
        const Window* window = find(session);
        if (!window || !window->processes.contains(session.session)) {
            co_return std::nullopt;
        }
        co_return window->processes.value(session.session);
    }
    QCoro::Task<bool> makeCurrent(Session session) override
    {
        Window* window = find(session);
        if (!window) {
            co_return false;
        }
        madeCurrent.append(session.session);
        if (!window->refusesSwitch && window->sessions.contains(session.session)) {
            window->current = session.session;
        }
        co_return true;
    }

private:
    Window* find(const Session& session)
    {
        if (!owners.contains(session.service)) {
            return nullptr;
        }
        const auto found = windows.find(session.window);
        return found == windows.end() ? nullptr : &*found;
    }
};
