#pragma once

#include "Platform/Fake/FakeAccessibility.h"
#include "Platform/Fake/FakeClipboard.h"
#include "Platform/Fake/FakeDesktopInput.h"
#include "Platform/Fake/FakeInputGrabs.h"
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
// <text>", with " (transient)" when it was marked so), tmux's panes, Konsole's tabs and the
// accessibility tree (an editor's window with its code and terminal panes).
class AgentDesktopFixture
{
public:
    static constexpr qint64 kOwnProcess = 4242;
    static constexpr unsigned long kReturn = 0xff0d;
    static constexpr quint32 kPtsMajor = 136;

    // A terminal-like application `host` with one window, a shell below it and a coding agent
    // below the shell working in `cwd`, in front on the shell's terminal.
    void addAgentHost(qint32 host, const QString& windowClass, const QString& title, qint32 agent,
                      const QString& cwd, unsigned long window)
    {
        processes.add(
            {{host, 1, windowClass.toLower()}, QStringList{windowClass.toLower()}, QStringLiteral("/")});
        addShell(host + 1, host, cwd, agent);
        processes.add(
            {{agent, host + 1, QStringLiteral("claude")}, QStringList{QStringLiteral("claude")}, cwd});
        runInFront(agent, host + 1);
        desktop.desktopWindows.append({window, host, title, windowClass, false});
    }

    // An editor `editor` as its kind runs: a main process with one window, helpers without a
    // terminal, and a process that hosts its terminals, with one shell for each `shells` (the
    // first one runs the agent in front, the others wait at their prompts).
    void addEditor(qint32 editor, const QString& windowClass, const QString& title, qint32 agent,
                   const QString& cwd, unsigned long window, int shells = 1)
    {
        const QString name = windowClass.toLower();
        processes.add({{editor, 1, name, 'S'}, QStringList{name}, QStringLiteral("/")});
        qint32 pid = editor + 2;
        for (const QString& helper : {QStringLiteral("--type=zygote"), QStringLiteral("--type=gpu-process"),
                                      QStringLiteral("--type=utility")}) {
            ++pid;
            processes.add({{pid, editor, name, 'S', pid}, QStringList{name, helper}, QStringLiteral("/")});
        }
        const qint32 terminalHost = editor + 50;
        processes.add({{terminalHost, editor, name, 'S', terminalHost},
                       QStringList{name, QStringLiteral("--type=ptyHost")},
                       QStringLiteral("/")});
        addShell(editor + 1, terminalHost, cwd, agent);
        processes.add(
            {{agent, editor + 1, QStringLiteral("claude")}, QStringList{QStringLiteral("claude")}, cwd});
        runInFront(agent, editor + 1);
        for (int shell = 1; shell < shells; ++shell) {
            addShell(editor + 60 + shell, terminalHost, cwd, 0);
        }
        desktop.desktopWindows.append({window, editor, title, windowClass, false});
    }

    // The accessibility tree of an editor's window (openEditorWindow()).
    struct EditorTree
    {
        AccessibleRef application;
        AccessibleRef window;
        // The code pane, which holds the keyboard focus.
        AccessibleRef codePane;
        QList<AccessibleRef> terminalPanes;
    };

    // The editor's application on the accessibility bus, its active window holding a code pane
    // with the keyboard focus and the given panes, in this order.
    EditorTree openEditorWindow(qint64 editor, const QList<FakeAccessibleTree::Node>& terminals)
    {
        EditorTree opened;
        opened.application = accessibility.tree().addApplication(QStringLiteral("Code"), editor);
        openWindowOf(opened, terminals);
        return opened;
    }

    // A new window of the editor's application in place of the one it had.
    void openWindowOf(EditorTree& editor, const QList<FakeAccessibleTree::Node>& terminals)
    {
        FakeAccessibleTree& tree = accessibility.tree();
        const quint64 showing = FakeAccessibleTree::bit(AccessibleState::Showing);
        editor.window = tree.add(editor.application,
                                 {.name = QStringLiteral("web-shop"),
                                  .role = QStringLiteral("frame"),
                                  .states = showing | FakeAccessibleTree::bit(AccessibleState::Active)});
        const AccessibleRef panes =
            tree.add(editor.window, {.role = QStringLiteral("panel"), .states = showing});
        editor.codePane =
            tree.add(panes, {.name = QStringLiteral("main.cpp"),
                             .role = QStringLiteral("text"),
                             .states = showing | FakeAccessibleTree::bit(AccessibleState::Focused)});
        editor.terminalPanes.clear();
        for (FakeAccessibleTree::Node terminal : terminals) {
            terminal.states = showing;
            editor.terminalPanes.append(tree.add(panes, terminal));
        }
    }

    // The user moves the editor's keyboard focus to `to` (the code pane, a terminal pane).
    void moveFocus(const EditorTree& editor, const AccessibleRef& to)
    {
        const quint64 focused = FakeAccessibleTree::bit(AccessibleState::Focused);
        FakeAccessibleTree& tree = accessibility.tree();
        tree.node(editor.codePane).states &= ~focused;
        for (const AccessibleRef& pane : editor.terminalPanes) {
            tree.node(pane).states &= ~focused;
        }
        tree.node(to).states |= focused;
    }

    // The objects given the keyboard focus so far, in order.
    QList<AccessibleRef> focusedObjects()
    {
        QList<AccessibleRef> focused;
        for (const FakeAccessibleTree::Done& done : accessibility.tree().done()) {
            if (done.kind == QStringLiteral("focus")) {
                focused.append(done.object);
            }
        }
        return focused;
    }

    // A shell that its terminal started as the leader of its session, with its own terminal
    // device; `front` is the process group in front on it (0: the shell's own).
    void addShell(qint32 shell, qint32 parent, const QString& cwd, qint32 front)
    {
        processes.add({{shell, parent, QStringLiteral("bash"), 'S', shell, terminalOf(shell),
                        front == 0 ? shell : front},
                       QStringList{QStringLiteral("bash")},
                       cwd});
    }

    // The agent runs as the group in front on its shell's terminal, as a shell starts a command.
    void runInFront(qint32 agent, qint32 shell)
    {
        processes.update(agent, [shell](ProcessRow& row) {
            row.state = 'S';
            row.processGroup = row.pid;
            row.terminal = terminalOf(shell);
            row.terminalGroup = row.pid;
        });
    }

    // The pseudo-terminal of a shell: /dev/pts/<shell % 256>.
    static quint32 terminalOf(qint32 shell) { return (kPtsMajor << 8) | quint32(shell % 256); }
    static QString terminalPathOf(qint32 shell) { return QStringLiteral("/dev/pts/%1").arg(shell % 256); }

    // What the terminal hands its shell, and the shell the agent.
    void setTerminalEnvironment(qint32 host, qint32 agent, const QHash<QString, QString>& environment)
    {
        processes.setEnvironment(host + 1, environment);
        processes.setEnvironment(agent, environment);
    }

    static AgentSender::Timing quickTiming()
    {
        using namespace std::chrono_literals;
        return AgentSender::Timing{5ms, 5ms, 20ms, 5ms, 5ms};
    }

    template <typename T>
    static T await(QCoro::Task<T> task)
    {
        return QCoro::waitFor(std::move(task));
    }

    FakeAccessibility accessibility;
    FakeProcessTable processes;
    FakeDesktopInput desktop;
    FakeInputGrabs grabs;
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
    AgentSender sender{AgentSender::Platform{processes, desktop, grabs, clipboard, poster, turns, kOwnProcess,
                                             &multiplexer, &konsole, &accessibility},
                       quickTiming()};
};
