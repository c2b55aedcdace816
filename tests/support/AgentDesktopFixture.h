#pragma once

#include "Platform/Fake/FakeClipboard.h"
#include "Platform/Fake/FakeDesktopInput.h"
#include "Platform/Fake/FakeKonsoleSessions.h"
#include "Platform/Fake/FakePasteKeystrokePoster.h"
#include "Platform/Fake/FakeProcessTable.h"
#include "Platform/Fake/FakeTerminalMultiplexer.h"
#include "Services/CodingAgents/Typing/AgentSender.h"
#include "Services/Paste/ClipboardTurns.h"

#include <QCoroTask>
#include <QTest>

#include <chrono>
#include <functional>

// A desktop written by hand for the agent sender: processes, windows, the clipboard, a paste chord
// that writes what the clipboard held when it was posted into the desktop's event list ("paste
// <text>", with " (transient)" when it was marked so), tmux's panes and Konsole's tabs.
class AgentDesktopFixture
{
public:
    static constexpr qint64 kOwnProcess = 4242;
    static constexpr unsigned long kReturn = 0xff0d;

    // A terminal-like application `host` with one window, a shell below it and a coding agent
    // below the shell working in `cwd`.
    void addAgentHost(qint32 host, const QString& windowClass, const QString& title, qint32 agent,
                      const QString& cwd, unsigned long window)
    {
        processes.add(
            {{host, 1, windowClass.toLower()}, QStringList{windowClass.toLower()}, QStringLiteral("/")});
        processes.add({{host + 1, host, QStringLiteral("bash")}, QStringList{QStringLiteral("bash")}, cwd});
        processes.add(
            {{agent, host + 1, QStringLiteral("claude")}, QStringList{QStringLiteral("claude")}, cwd});
        desktop.desktopWindows.append({window, host, title, windowClass, false});
    }

    // What the terminal hands its shell, and the shell the agent.
    void setTerminalEnvironment(qint32 host, qint32 agent, const QHash<QString, QString>& environment)
    {
        processes.setEnvironment(host + 1, environment);
        processes.setEnvironment(agent, environment);
    }

    static AgentSender::Timing quickTiming()
    {
        using namespace std::chrono_literals;
        return AgentSender::Timing{5ms, 5ms, 20ms, 5ms};
    }

    template <typename T>
    static T await(QCoro::Task<T> task)
    {
        return QCoro::waitFor(std::move(task));
    }

    FakeProcessTable processes;
    FakeDesktopInput desktop;
    FakeClipboard clipboard;
    // Called after each paste chord: what the desktop does next.
    std::function<void()> afterPaste;
    FakePasteKeystrokePoster poster{
        clipboard, [this](const QString& text) {
            desktop.events.append(QStringLiteral("paste ") + text +
                                  (clipboard.isTransient() ? QStringLiteral(" (transient)") : QString()));
            if (afterPaste) {
                afterPaste();
            }
        }};
    ClipboardTurns turns;
    FakeTerminalMultiplexer multiplexer;
    FakeKonsoleSessions konsole;
    AgentSender sender{AgentSender::Platform{processes, desktop, clipboard, poster, turns, kOwnProcess,
                                             &multiplexer, &konsole},
                       quickTiming()};
};
