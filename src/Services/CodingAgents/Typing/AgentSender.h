#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class Clipboard;
class ClipboardTurns;
class DesktopInput;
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
    };

    AgentSender(const Platform& platform, Timing timing, QObject* parent = nullptr);

    // The desktop's applications: the processes that own managed top-level windows, with the window
    // class of each; this application is left out.
    QHash<qint32, QString> applications();
    // The application a process runs under: its nearest ancestor among the applications.
    std::optional<qint32> hostOfProcess(qint32 pid);
    // Working folder of each live coding agent (exactly as the process table reports it), with
    // the process of the application that hosts it. Every call reads the process table anew.
    QHash<QString, qint32> liveAgents();
    // The host of the agent working in `cwd` (compared as written: no slash, case or link is
    // smoothed over); without a folder, the host of any one live agent.
    std::optional<HostApp> hostApp(const std::optional<QString>& cwd);
    // Brings the agent's host forward: its first window (frontmost first) whose title holds the
    // folder's last component, case-sensitively, else its frontmost window. Nothing without a host.
    void focus(const std::optional<QString>& cwd);
    // Whether the application is the one in front.
    bool isActive(const HostApp& app);

    // Types the text into the target (brought forward first unless it is in front already) or,
    // without one, into whatever has the focus, presses Return when asked, and returns once the
    // user's clipboard text is back. Waits for its turn among the application's pastes. A target
    // must be in front before the paste and again before the Return: false when it is not (the
    // window manager refused it), and then nothing more is pasted or pressed.
    QCoro::Task<bool> send(QString text, std::optional<HostApp> to, bool pressReturn = true);
    // The same for a caller that holds the turn already (ClipboardTurns::take()).
    QCoro::Task<bool> sendHoldingTurn(QString text, std::optional<HostApp> to, bool pressReturn);

    ClipboardTurns& turns() { return m_platform.turns; }

private:
    void activateFrontWindow(qint32 processId);

    Platform m_platform;
    Timing m_timing;
};
