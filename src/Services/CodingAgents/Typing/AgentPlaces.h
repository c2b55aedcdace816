#pragma once

#include "Platform/DesktopInput.h"
#include "Platform/KonsoleSessions.h"
#include "Platform/TerminalMultiplexer.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class ProcessTable;

// Where a coding agent's terminal is, from what the terminal itself tells the agent's process and
// answers about it, never from what a window shows (its title is the terminal's guess of what its
// user wants to read):
// - a tmux pane (TMUX, TMUX_PANE), when the pane's process is the agent's or an ancestor of it;
//   typed into through tmux, whatever has the focus;
// - a Konsole session (KONSOLE_DBUS_SERVICE, KONSOLE_DBUS_SESSION, KONSOLE_DBUS_WINDOW), when the
//   bus name is the host's and its window lists the session; the window is the host's window
//   WINDOWID names, and the session is made the current one through Konsole before any key;
// - the host's window WINDOWID names (xterm, xfce4-terminal, urxvt, alacritty and others), when no
//   other terminal of the host says it is in that window (tabs of one window cannot be told apart);
// - else the host's only window, when the host runs exactly one terminal (GNOME Terminal, which
//   names its windows to nobody, with one window and one tab).
// Anything else is no place: nothing may be typed. Panels, docks and the desktop are never windows
// of a host. Only processes of this user are read. Main thread.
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
    };

    struct Place
    {
        // The host's top-level window that holds the agent's terminal; 0 for a tmux pane.
        unsigned long window = 0;
        std::optional<TerminalMultiplexer::Pane> pane;
        // The Konsole session that must be the window's current one.
        std::optional<KonsoleSessions::Session> konsoleSession;

        bool operator==(const Place&) const = default;
    };

    explicit AgentPlaces(const Platform& platform);

    // The variables read from the agent's environment.
    static const QStringList& variables();

    // The place of the agent's terminal in its host, or nothing when it cannot be known.
    QCoro::Task<std::optional<Place>> locate(qint32 agent, qint32 host);
    // Whether the place still holds the agent's terminal where keys go: the pane is there, the
    // Konsole session is its window's current one. Says nothing of the window's focus.
    QCoro::Task<bool> isReady(Place place);
    // Makes the place's Konsole session the current one of its window; true when it is.
    QCoro::Task<bool> select(Place place);
    // The host's windows, panels, docks and the desktop left out.
    QList<DesktopInput::Window> windowsOf(qint64 host);

private:
    using Environment = QHash<QString, QString>;

    QCoro::Task<std::optional<Place>> paneOf(qint32 agent, Environment environment);
    QCoro::Task<std::optional<Place>> konsoleTabOf(qint32 host, Environment environment,
                                                   unsigned long window);
    unsigned long namedWindow(const Environment& environment, qint64 host);
    std::optional<Place> windowOfOneTerminal(qint32 host, unsigned long window);
    std::optional<Place> soleTerminal(qint32 host);
    QList<qint32> childrenOf(qint32 pid);
    bool descendsFrom(qint32 pid, qint64 ancestor);

    Platform m_platform;
};
