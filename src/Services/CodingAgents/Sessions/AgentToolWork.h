#pragma once

#include "Services/CodingAgents/Sessions/LiveAgentSessions.h"
#include "Services/CodingAgents/Sessions/LiveToolSessions.h"
#include "Services/CodingAgents/Sessions/ToolSessionWatches.h"
#include "Services/CodingAgents/TerminalTool/TerminalToolWork.h"

#include <QObject>

#include <functional>
#include <memory>

class AgentTerminalSending;
class DesktopTools;

// The work behind the terminal tool's commands: the hook events into the live sessions, the
// sessions a request names, the waits and watches over them, sending into a session's terminal and the
// desktop tools. A hook's turn end wakes the watches at once; a permission request from a session nobody
// watches is announced to the user. Main thread.
class AgentToolWork : public QObject, public TerminalToolWork
{
    Q_OBJECT

public:
    struct Parts
    {
        LiveAgentSessions& sessions;
        DesktopTools& desktop;
        ToolSessionWatches::Clock clock;
        ToolSessionWatches::Pause pause;
        ToolSessionWatches::Timing timing;
    };

    explicit AgentToolWork(Parts parts, QObject* parent = nullptr);
    ~AgentToolWork() override;

    // What types into an agent's terminal; without it "send" answers that it cannot.
    void setSender(AgentTerminalSending* sender) { m_sender = sender; }
    void setTasks(KesTaskManager* tasks) { m_watches->setTasks(tasks); }

    const HookSessionTracker& hookSessions() const { return m_live.hooks(); }
    ToolSessionWatches& watches() { return *m_watches; }

    void hookEvent(const QString& agent, const QString& json, std::optional<qint32> pid) override;
    QString list() override;
    std::optional<Session> session(const std::optional<QString>& project) override;
    QString notFound(const std::optional<QString>& project) override;
    QCoro::Task<QString> wait(Session session, int seconds, std::optional<int> taskID) override;
    QCoro::Task<QString> send(QString text, Session session, std::optional<int> taskID) override;
    QString watch(const Session& session, std::optional<int> taskID) override;
    bool unwatch(const Session& session) override;
    QCoro::Task<QString> paste(QString text) override;
    QCoro::Task<QString> glance() override;
    KesTaskManager* tasks() override { return m_watches->tasks(); }

Q_SIGNALS:
    // A sentence for the voice layer to say to the user.
    void announcement(const QString& text);
    // A notice for the local agent, as a message.
    void sessionNotice(const QString& text);

private:
    LiveAgentSessions& m_live;
    AgentTerminalSending* m_sender = nullptr;
    DesktopTools& m_desktop;
    LiveToolSessions m_sessions;
    std::unique_ptr<ToolSessionWatches> m_watches;
};
