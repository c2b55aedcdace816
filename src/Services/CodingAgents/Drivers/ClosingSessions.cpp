#include "Services/CodingAgents/Drivers/ClosingSessions.h"

#include <algorithm>

void ClosingSessions::save(std::unique_ptr<ClaudeSession> session)
{
    m_saving.push_back(std::move(session));
}

bool ClosingSessions::isSaving(const ClaudeSession* session) const
{
    return std::ranges::any_of(m_saving, [session](const auto& held) { return held.get() == session; });
}

void ClosingSessions::endSave(ClaudeSession* session, bool stop)
{
    const auto found =
        std::ranges::find_if(m_saving, [session](const auto& held) { return held.get() == session; });
    if (found == m_saving.end()) {
        return;
    }
    std::unique_ptr<ClaudeSession> ended = std::move(*found);
    m_saving.erase(found);
    if (stop) {
        ended->stop();
    }
    retire(std::move(ended));
}

void ClosingSessions::retire(std::unique_ptr<ClaudeSession> session)
{
    // Sessions that have ended go first; the one retired now may be inside its own callback.
    std::erase_if(m_retired, [](const auto& held) { return held->isIdle(); });
    m_retired.push_back(std::move(session));
}

void ClosingSessions::stop(std::unique_ptr<ClaudeSession> session)
{
    session->onEvent = nullptr;
    session->onRawLine = nullptr;
    session->onExit = nullptr;
    // Stopping lets the agent's group end within its grace; the process layer holds it until then.
    session->stop();
    retire(std::move(session));
}
