#pragma once

#include "Services/CodingAgents/TerminalTool/LiveAgentSession.h"
#include "Services/ContextEngine/ContextRecords.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// What the island shows beside the voice layer's own state: the focused application and the
// coding-agent sessions running now. The composition root fills it from the desktop and from the
// live agent sessions; the island only reads it.
class IslandContext : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    std::optional<FocusInfo> focus() const { return m_focus; }
    QList<LiveAgentSession> sessions() const { return m_sessions; }

    void setFocus(const std::optional<FocusInfo>& focus);
    void setSessions(const QList<LiveAgentSession>& sessions);

signals:
    void focusChanged();
    void sessionsChanged();

private:
    std::optional<FocusInfo> m_focus;
    QList<LiveAgentSession> m_sessions;
};
