#pragma once

#include "Platform/DesktopInput.h"
#include "Platform/InputGrabs.h"
#include "Services/CodingAgents/Typing/AgentPlaces.h"
#include "Services/ContextEngine/ProcessScanner.h"
#include "Services/InputRoad/InputRoad.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class Accessibility;
class Clipboard;
class ClipboardTurns;
class PasteKeystrokePoster;
class ProcessTable;

// Finds the applications coding agents run in (a terminal emulator, an editor with a terminal)
// and types text into an agent's terminal. Where the agent's place is a tmux pane, the text and
// the Return go to that pane through tmux, whatever has the focus. Elsewhere its window is brought
// to the front and the text goes on the clipboard (marked transient for clipboard managers), the
// desktop's paste chord is posted (Ctrl+Shift+V in a terminal), Return follows, and the user's
// clipboard text is put back. The place comes from the terminal (AgentPlaces), never from a
// window's title: where it cannot be known, nothing is typed. Every send holds a turn of the
// application's synthetic pastes from before it moves the focus until the clipboard is back, so
// no other paste (a dictation's) comes between. Main thread.
class AgentSender : public QObject
{
    Q_OBJECT

public:
    struct Platform
    {
        ProcessTable& processes;
        DesktopInput& desktop;
        // Whether another client holds the keyboard, asked before the paste and the Return.
        InputGrabs& grabs;
        Clipboard& clipboard;
        PasteKeystrokePoster& paste;
        ClipboardTurns& turns;
        // This application's process: it hosts no agent that a send may type into.
        qint64 ownProcess = 0;
        // tmux's servers and Konsole's tabs, where the desktop has them.
        TerminalMultiplexer* multiplexer = nullptr;
        KonsoleSessions* konsole = nullptr;
        // The accessibility bus, which tells how many tabs a terminal's window shows.
        Accessibility* accessibility = nullptr;
    };

    // The pauses of a send: after bringing the target forward, between the paste and Return,
    // before the user's clipboard is put back (the target reads the clipboard in that time), and
    // between the text going on the clipboard and the paste chord.
    struct Timing
    {
        std::chrono::milliseconds activation{350};
        std::chrono::milliseconds paste{300};
        std::chrono::milliseconds restore{1000};
        std::chrono::milliseconds clipboard{100};
        // After giving an editor's terminal element the keyboard focus.
        std::chrono::milliseconds terminalFocus{200};
    };

    // An application that hosts a coding agent.
    struct HostApp
    {
        qint32 processId = 0;
        // Its window class (WM_CLASS class name), which names it on this desktop; may be empty.
        QString name;
        // The window to type into when the caller knows it; 0 lets the agent's place decide.
        unsigned long window = 0;
        // The agent's own process, whose terminal tells its place; 0 when no agent is meant.
        qint32 agentProcess = 0;
        // The agent's place when the caller has located it already (place()): not looked up again.
        std::optional<AgentPlaces::Place> place;
        // The caller has put an editor's keyboard focus into the agent's terminal itself (the
        // terminal tool): the send does not move it, and checks it all the same.
        bool terminalFocused = false;
    };

    // How far a send got.
    enum class Delivery
    {
        // The agent's window or tab cannot be known: nothing was typed.
        NoWindow,
        // The agent's window did not come, or stay, in front before the paste: nothing was typed.
        NotInFront,
        // The text was pasted, but the window left the front before Return, which was not pressed.
        PastedWithoutReturn,
        // The text was pasted, and Return pressed when asked.
        Done,
        // The caller stopped the send before its paste or its Return, which did not follow.
        Stopped,
    };

    // How a send ended and, when it was refused or stopped short of its Return, why, as far as its
    // checks could tell.
    struct Sent
    {
        Delivery delivery = Delivery::NotInFront;
        std::optional<AgentRefusal> refusal;
    };

    // Asked before the paste and before Return: true stops the send there.
    using StopTest = std::function<bool()>;

    AgentSender(const Platform& platform, Timing timing, QObject* parent = nullptr);

    // The desktop's applications: the processes that own managed top-level windows, with the window
    // class of each; this application is left out.
    QHash<qint32, QString> applications();
    // The application a process runs under: its nearest ancestor among the applications.
    std::optional<qint32> hostOfProcess(qint32 pid);
    // Working folder of each live coding agent (exactly as the process table reports it), with
    // the process of the application that hosts it. Every call reads the process table anew.
    QHash<QString, qint32> liveAgents();
    // The same among these applications (as applications() gave them).
    QHash<QString, qint32> liveAgents(const QHash<qint32, QString>& applications);
    // The host of the agent working in `cwd` (compared as written: no slash, case or link is
    // smoothed over); without a folder, the host of the only live agent, none while several run.
    // An agent in a tmux pane is hosted by its tmux server.
    std::optional<HostApp> hostApp(const std::optional<QString>& cwd);
    // How many live agents there are, in applications and tmux panes alike (as hostApp() counts).
    qsizetype hostedAgentCount();
    // Brings the agent's window forward, and its Konsole tab; without a known place, the host's
    // frontmost window. Nothing without a host.
    QCoro::Task<> focus(std::optional<QString> cwd);
    // The same for a host found already.
    QCoro::Task<> focus(HostApp app);
    // Where keys for the agent go: the place the caller located, the window it named, else the
    // agent's place as its terminal tells it (AgentPlaces), or why it cannot be known or typed
    // into. Without an agent, the application's window in front.
    QCoro::Task<AgentPlaces::Located> place(HostApp app);
    // Types the text into the target agent's place (its tmux pane; else its window, brought
    // forward first unless it is in front already, with its Konsole tab made current, an editor's
    // terminal element given the keyboard focus once over the accessibility bus) or, without
    // a target, into whatever has the focus, presses Return when asked, and returns once the
    // user's clipboard text is back. Waits for its turn among the application's pastes. The paste
    // and the Return go the keys' road (InputRoad), the place's own checks (AgentPlaces::check)
    // its place test: before each, after any wait for keys the user holds, the window must be in
    // front and its tab current, no other client may hold the keyboard, the pane still the
    // agent's, a terminal the editor's focus; when it is not (the window manager refused it,
    // another window or tab took the focus, a menu or another program's window holds the
    // keyboard, the window closed, the user clicked into the editor's code) nothing more is
    // pasted or pressed.
    QCoro::Task<Sent> send(QString text, std::optional<HostApp> to, bool pressReturn = true,
                           StopTest stopped = {});
    // The same for a caller that holds the turn already (ClipboardTurns::take()).
    QCoro::Task<Sent> sendHoldingTurn(QString text, std::optional<HostApp> to, bool pressReturn,
                                      StopTest stopped = {});

    ClipboardTurns& turns() { return m_platform.turns; }

private:
    QHash<QString, ProcessScanner::HostedAgent> hostedAgents(QHash<qint32, QString>& hosts);
    std::optional<AgentPlaces::Place> frontWindowOf(const HostApp& app);
    // The place still holds the agent (AgentPlaces::check); why not is left in `why`.
    QCoro::Task<bool> placeHolds(AgentPlaces::Place place, std::optional<AgentRefusal>& why);
    // The same as the keys' road asks it: nothing while it holds, else why not (also left in the
    // send's `why`, which outlives the road).
    InputRoad::PlaceCheck placeCheck(const std::optional<AgentPlaces::Place>& place,
                                     std::optional<AgentRefusal>& why);
    void putBack(const QString& saved);
    QCoro::Task<> focusEditorTerminal(InputRoad& road, AgentPlaces::Place place, StopTest stopped);
    QCoro::Task<Sent> sendToPane(QString text, AgentPlaces::Place place, bool pressReturn, StopTest stopped);

    Platform m_platform;
    Timing m_timing;
    AgentPlaces m_places;
};
