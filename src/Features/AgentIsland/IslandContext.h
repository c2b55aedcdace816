#pragma once

#include "Services/ContextEngine/ContextRecords.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// One live coding-agent session as the island shows it.
struct IslandSession
{
    // Identifies the session in lists.
    QString id;
    // The session's working folder.
    std::optional<QString> cwd;
    // The project shown for it: the last folder name of its working folder.
    QString project;
    // The agent is busy with a turn.
    bool isWorking = false;
    // The agent waits for the user.
    bool waitingForUser = false;
    // The latest text read from the session.
    QString lastText;

    // The last folder name of a working folder (a trailing slash does not count), "Claude" without one.
    static QString projectOf(const std::optional<QString>& cwd);
    bool operator==(const IslandSession&) const = default;
};

// What the island shows beside the voice layer's own state: the focused application and the
// live coding-agent sessions, most recently updated first. The composition root fills it from
// the desktop and from the agents' sessions; the island only reads it.
class IslandContext : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    std::optional<FocusInfo> focus() const { return m_focus; }
    QList<IslandSession> sessions() const { return m_sessions; }

    void setFocus(const std::optional<FocusInfo>& focus);
    void setSessions(const QList<IslandSession>& sessions);

signals:
    void focusChanged();
    void sessionsChanged();

private:
    std::optional<FocusInfo> m_focus;
    QList<IslandSession> m_sessions;
};
