#pragma once

#include "Platform/AccessibleTree.h"
#include "Services/CodingAgents/TerminalTool/AgentTerminalSending.h"
#include "Services/CodingAgents/TerminalTool/TerminalToolWork.h"
#include "Services/CodingAgents/Typing/AgentSender.h"
#include "Services/CodingAgents/Typing/TerminalFocus.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class Accessibility;

// The terminal tool's "send": types a text into the terminal where a live agent session runs and
// presses Return, as the user would. The session's host is brought forward; where the agent's
// place is an editor's terminal pane, the keyboard focus is checked over the accessibility bus
// (TerminalFocus), put into the session's terminal when it is elsewhere, and nothing is typed while
// it stays elsewhere or the bus cannot tell; the sender's place check asks it again before the
// paste and the Return. The reply tells the calling agent what happened and what to do
// next. The whole send holds a turn of the application's synthetic pastes. Main thread.
class AgentTerminalSend : public QObject, public AgentTerminalSending
{
    Q_OBJECT

public:
    using Outcome = AgentTerminalSending::Outcome;

    // The pauses after bringing the host forward and after putting the focus into its terminal.
    struct Timing
    {
        std::chrono::milliseconds focus{450};
        std::chrono::milliseconds repair{200};
    };

    AgentTerminalSend(AgentSender& sender, Accessibility& accessibility, Timing timing,
                      QObject* parent = nullptr);

    // `taskID` is the background task the caller sends for, when it does; `tasksRunning` whether the
    // calling agent works as an orchestrator of background tasks (both only change the reply).
    QCoro::Task<Outcome> send(QString text, TerminalToolWork::Session session,
                              std::optional<int> taskID = std::nullopt, bool tasksRunning = false) override;

private:
    Result<AgentSender::HostApp, AgentRefusal> hostOf(const TerminalToolWork::Session& session);
    QCoro::Task<std::optional<TerminalFocus::Problem>> focusTerminal(TerminalToolWork::Session session,
                                                                     AgentSender::HostApp app);
    QCoro::Task<> repairFocus(QString key, qint64 processId);

    AgentSender& m_sender;
    Accessibility& m_accessibility;
    Timing m_timing;
    // The terminal element of each session (by folder, else project) once searched for.
    QHash<QString, AccessibleRef> m_terminalElements;
};
