#pragma once

#include "Platform/AccessibleTree.h"
#include "Services/CodingAgents/TerminalTool/AgentTerminalSending.h"
#include "Services/CodingAgents/TerminalTool/TerminalToolWork.h"
#include "Services/CodingAgents/Typing/AgentSender.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class Accessibility;

// The terminal tool's "send": types a text into the terminal where a live agent session runs and
// presses Return, as the user would. The session's host is brought forward; where the host is not
// a terminal emulator of its own (an editor with a terminal pane), the keyboard focus is checked
// over the accessibility bus, put into the session's terminal when it is elsewhere, and nothing is
// typed while it stays elsewhere. The reply tells the calling agent what happened and what to do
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

    // The time limit of each accessibility request.
    static constexpr std::chrono::milliseconds kTimeLimit{1500};

    AgentTerminalSend(AgentSender& sender, Accessibility& accessibility, Timing timing,
                      QObject* parent = nullptr);

    // `taskID` is the background task the caller sends for, when it does; `tasksRunning` whether the
    // calling agent works as an orchestrator of background tasks (both only change the reply).
    QCoro::Task<Outcome> send(QString text, TerminalToolWork::Session session,
                              std::optional<int> taskID = std::nullopt, bool tasksRunning = false) override;

    // Nothing when the host's keyboard focus is (or may be) in a terminal, else what is wrong, in
    // a few Russian words for the calling agent.
    QCoro::Task<std::optional<QString>> terminalFocusProblem(AgentSender::HostApp app);

private:
    Result<AgentSender::HostApp, AgentRefusal> hostOf(const TerminalToolWork::Session& session);
    QCoro::Task<std::optional<QString>> focusTerminal(TerminalToolWork::Session session,
                                                      AgentSender::HostApp app);
    QCoro::Task<> repairFocus(QString key, qint64 processId);

    AgentSender& m_sender;
    Accessibility& m_accessibility;
    Timing m_timing;
    // The terminal element of each session (by folder, else project) once searched for.
    QHash<QString, AccessibleRef> m_terminalElements;
};
