#pragma once

#include "Services/CodingAgents/Drivers/ClaudeSession.h"

#include <QtGlobal>

#include <memory>
#include <vector>

// The agent processes a brain has let go of that may still run: those whose agents write the
// memory summary of an ended conversation, and those left or stopped, kept until their processes
// have ended.
class ClosingSessions
{
public:
    // Keeps `session` while its agent writes the summary.
    void save(std::unique_ptr<ClaudeSession> session);
    bool isSaving(const ClaudeSession* session) const;
    qsizetype savingCount() const { return qsizetype(m_saving.size()); }
    // Ends the summary of `session` when it is still written, stopping the process when `stop`
    // (its later output and its exit are not reported any more); the session is then retired.
    void endSave(ClaudeSession* session, bool stop);
    // Keeps `session` until its process has ended, letting go of those that have.
    void retire(std::unique_ptr<ClaudeSession> session);
    // Stops `session`, whose output and exit are not heard from any more, and retires it.
    void stop(std::unique_ptr<ClaudeSession> session);

private:
    std::vector<std::unique_ptr<ClaudeSession>> m_saving;
    std::vector<std::unique_ptr<ClaudeSession>> m_retired;
};
