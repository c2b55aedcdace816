#pragma once

#include "Platform/DesktopInput.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class Clipboard;
class ClipboardTurns;
class PasteKeystrokePoster;
class ProcessTable;

// Finds the applications coding agents run in (a terminal emulator, an editor with a terminal),
// brings an agent's window to the front and types text into it: the text goes on the clipboard
// (marked transient for clipboard managers), the desktop's paste chord is posted (Ctrl+Shift+V in
// a terminal), Return follows, and the user's clipboard text is put back. Every send holds a turn
// of the application's synthetic pastes from before it moves the focus until the clipboard is
// back, so no other paste (a dictation's) comes between. Main thread.
class AgentSender : public QObject
{
    Q_OBJECT

public:
    struct Platform
    {
        ProcessTable& processes;
        DesktopInput& desktop;
        Clipboard& clipboard;
        PasteKeystrokePoster& paste;
        ClipboardTurns& turns;
        // This application's process: it hosts no agent that a send may type into.
        qint64 ownProcess = 0;
    };

    // The pauses of a send: after bringing the target forward, between the paste and Return, and
    // before the user's clipboard is put back (the target reads the clipboard in that time).
    struct Timing
    {
        std::chrono::milliseconds activation{350};
        std::chrono::milliseconds paste{300};
        std::chrono::milliseconds restore{1000};
    };

    // An application that hosts a coding agent.
    struct HostApp
    {
        qint32 processId = 0;
        // Its window class (WM_CLASS class name), which names it on this desktop; may be empty.
        QString name;
        // The last component of the agent's working folder, which the title of the agent's window
        // holds; empty when no folder is known.
        QString project;
        // The window to type into when the caller knows it; 0 lets the project choose.
        unsigned long window = 0;
    };

    // How far a send got.
    enum class Delivery
    {
        // The host has several windows and none can be told for the agent's: nothing was typed.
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
    // smoothed over); without a folder, the host of any one live agent.
    std::optional<HostApp> hostApp(const std::optional<QString>& cwd);
    // Brings the agent's host forward: its agent window (see agentWindow()), else its frontmost
    // window. Nothing without a host.
    void focus(const std::optional<QString>& cwd);
    // The host's window the agent runs in: the window the caller named, else its first window
    // (frontmost first) whose title holds the project, case-sensitively, else its only window.
    // Terminals keep many windows in one process: with several and none of them the project's,
    // there is none. 0 when the desktop lists no window of the application: its process in front
    // is all that can be told.
    std::optional<unsigned long> agentWindow(const HostApp& app);
    // Whether the window of the application (any of it for 0) is the one in front.
    bool isActive(const HostApp& app, unsigned long window);

    // Types the text into the target's agent window (brought forward first unless it is in front
    // already) or, without a target, into whatever has the focus, presses Return when asked, and
    // returns once the user's clipboard text is back. Waits for its turn among the application's
    // pastes. The target's window must be in front before the paste and again before the Return,
    // each time after any wait for keys the user holds; when it is not (the window manager
    // refused it, or another window took the focus) nothing more is pasted or pressed.
    QCoro::Task<Delivery> send(QString text, std::optional<HostApp> to, bool pressReturn = true,
                               StopTest stopped = {});
    // The same for a caller that holds the turn already (ClipboardTurns::take()).
    QCoro::Task<Delivery> sendHoldingTurn(QString text, std::optional<HostApp> to, bool pressReturn,
                                          StopTest stopped = {});

    ClipboardTurns& turns() { return m_platform.turns; }

private:
    QList<DesktopInput::Window> windowsOf(qint32 processId);

    Platform m_platform;
    Timing m_timing;
};
