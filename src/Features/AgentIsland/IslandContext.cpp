/*
 * Holds the focus and the session list, replacing each and announcing it through its own signal
 * only when the new value differs.
 */
#include "Features/AgentIsland/IslandContext.h"

#include "Core/Base/AssignAndEmit.h"

void IslandContext::setFocus(const std::optional<FocusInfo>& focus)
{
    if (focus == m_focus)
        return;
    assignAndEmit(this, m_focus, focus, &IslandContext::focusChanged);
}

void IslandContext::setSessions(const QList<LiveAgentSession>& sessions)
{
    if (sessions == m_sessions)
        return;
    assignAndEmit(this, m_sessions, sessions, &IslandContext::sessionsChanged);
}
