#pragma once

#include "Core/Base/Result.h"
#include "Platform/DesktopInput.h"
#include "Platform/KonsoleSessions.h"
#include "Platform/ProcessTable.h"
#include "Platform/TerminalMultiplexer.h"
#include "Services/CodingAgents/Typing/AgentRefusal.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class Accessibility;

// Where a coding agent's terminal is, from what the kernel, the terminal itself and the agent's
// process tell, never from what a window shows (its title is the terminal's guess of what its
// user wants to read). First of all the agent must be running and hold its terminal: its process
// group is the one its controlling terminal hands its keys to (not stopped with Control+Z, not
// started with "&"); else its shell, or whatever is in front, would read the keys. Then:
// - a tmux pane (TMUX, TMUX_PANE), when the pane's terminal is the agent's controlling terminal
//   (variables handed on to a terminal started from the pane name a pane that is not the agent's)
//   and tmux does not repeat the pane's keys into others (synchronize-panes); typed into through
//   tmux, whatever has the focus;
// - a Konsole session (KONSOLE_DBUS_SERVICE, KONSOLE_DBUS_SESSION, KONSOLE_DBUS_WINDOW), when the
//   bus name is the host's, its window lists the session, the session's process is the agent or an
//   ancestor of it and its foreground process is the agent's group; the window is the host's
//   window WINDOWID names, and the session is made the current one through Konsole before any key;
// - the host's window WINDOWID names (xterm, xfce4-terminal, urxvt, alacritty and others), when
//   every process from the agent up to the host's child (the tab's shell, whose variables the
//   terminal wrote) names that window, and no other terminal of the host may be in it: a child
//   that names it, names none of the host's windows (a tab dragged in from a window since closed
//   keeps the old one's) or cannot be read may be another tab of it;
// - else the host's only window, when exactly one terminal (controlling terminal) runs among all
//   the host's descendants and it is the agent's (GNOME Terminal with one window and one tab, an
//   editor with one terminal, whatever its helper processes). A host that is no known terminal
//   emulator (an editor) holds its terminal among its own widgets: keys go there only while a
//   terminal element holds its keyboard focus, as the accessibility bus tells; with the bus off
//   or silent nothing tells where they would go.
// A window in front whose tab bar shows more than one tab (its page tabs on the accessibility bus)
// is no place either: which tab is on show the terminal tells, but not whose it is (a tab dragged
// in from a window that is still open keeps that window's WINDOWID).
// Anything else is no place, with the reason why: nothing may be typed. Panels, docks and the
// desktop are never windows of a host. Only processes of this user are read. Main thread.
class AgentPlaces
{
public:
    struct Platform
    {
        ProcessTable& processes;
        DesktopInput& desktop;
        // Absent: agents in tmux or Konsole tabs have no place.
        TerminalMultiplexer* multiplexer = nullptr;
        KonsoleSessions* konsole = nullptr;
        // Absent: a window's page tabs are not counted, and an editor is never typed into.
        Accessibility* accessibility = nullptr;
    };

    struct Place
    {
        // The host's top-level window that holds the agent's terminal; 0 for a tmux pane.
        unsigned long window = 0;
        std::optional<TerminalMultiplexer::Pane> pane;
        // The Konsole session that must be the window's current one.
        std::optional<KonsoleSessions::Session> konsoleSession;
        // The agent whose terminal it is, which must still hold it; 0 for a window the caller
        // named without an agent.
        qint32 agent = 0;
        // The editor whose own widgets hold the agent's terminal (its process), whose keyboard
        // focus must be on a terminal; 0 for a terminal emulator's window and for a pane.
        qint32 editor = 0;

        bool operator==(const Place&) const = default;
    };

    using Located = Result<Place, AgentRefusal>;

    explicit AgentPlaces(const Platform& platform);

    // The variables read from the agent's environment.
    static const QStringList& variables();

    // The place of the agent's terminal in its host, or why it cannot be known or typed into.
    QCoro::Task<Located> locate(qint32 agent, qint32 host);
    // Why keys may not go to the place now, or nothing when they may: the agent still runs and
    // holds its terminal, the pane is still the agent's and not synchronized, the Konsole session
    // is its window's current one, the window (while in front) shows one tab, a terminal holds
    // the editor's keyboard focus. Says nothing of which window is in front. Asked before every
    // paste and every Return.
    QCoro::Task<std::optional<AgentRefusal>> check(Place place);
    // check() found nothing wrong.
    QCoro::Task<bool> isReady(Place place);
    // Makes the place's Konsole session the current one of its window; true when it is.
    QCoro::Task<bool> select(Place place);
    // The host's windows, panels, docks and the desktop left out.
    QList<DesktopInput::Window> windowsOf(qint64 host);

private:
    using Environment = QHash<QString, QString>;

    QCoro::Task<std::optional<Located>> paneOf(ProcessRow agent, Environment environment);
    QCoro::Task<std::optional<Place>> konsoleTabOf(ProcessRow agent, qint32 host, Environment environment,
                                                   unsigned long window);
    unsigned long namedWindow(const Environment& environment, qint64 host);
    bool chainNames(qint32 agent, qint32 host, unsigned long window);
    Located windowOfOneTerminal(qint32 agent, qint32 host, unsigned long window);
    Located soleTerminal(const ProcessRow& agent, qint32 host);
    AgentRefusal severalTerminals(qint32 host);
    QCoro::Task<bool> showsSeveralTabs(unsigned long window);
    QCoro::Task<std::optional<AgentRefusal>> editorFocusRefusal(qint32 editor);
    bool descendsFrom(qint32 pid, qint64 ancestor);

    Platform m_platform;
};

// Why an agent's process may not be typed to: ended, stopped, or not in front on its terminal.
std::optional<AgentRefusal> agentTerminalRefusal(const std::optional<ProcessRow>& agent);
