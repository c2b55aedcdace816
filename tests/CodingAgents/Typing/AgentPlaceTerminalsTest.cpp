#include "Platform/Atspi/AtspiAccessibility.h"
#include "Platform/Linux/DBusKonsoleSessions.h"
#include "Platform/Linux/ProcProcessTable.h"
#include "Platform/Linux/QtClipboard.h"
#include "Platform/Linux/TmuxMultiplexer.h"
#include "Platform/Process/LinuxChildProcess.h"
#include "Platform/X11/X11InputGrabs.h"
#include "Platform/XTest/XTestDesktopInput.h"
#include "Platform/XTest/XTestPasteKeystrokePoster.h"
#include "Services/CodingAgents/Typing/AgentSender.h"
#include "Services/CodingAgents/Typing/AgentTerminalSend.h"
#include "Services/CodingAgents/Typing/TerminalElementSearch.h"
#include "Services/Paste/ClipboardTurns.h"

#include "AccessibilityBusSession.h"
#include "BuildTreePath.h"
#include "PrivateWindowManager.h"
#include "TerminalDesktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

// The terminal tool's send into a coding agent that runs in a real terminal beside a plain shell
// of the same project (its own window, a sibling folder, another tab of the agent's window): the
// text and its Return reach the agent's terminal alone, found from what the terminal tells the
// agent, whatever the windows' titles (set through the title escape, as the agent and shells do);
// where the terminal tells nothing that names the agent's window, nothing is typed anywhere and
// the reply says what the user can do; a window or pane that closes after the paste gets no Return.
namespace AgentPlaceTerminalsSuite {

namespace {

constexpr int kCeilingMs = 20000;
const QString kText = QStringLiteral("git push --force");
const QString kAgentTitle = QStringLiteral("✳ Claude Code");

// tmux, and then what happens to the pane once the text is in it.
class PasteThroughTmuxAndThen : public TerminalMultiplexer
{
public:
    explicit PasteThroughTmuxAndThen(TerminalMultiplexer& tmux) : m_tmux(tmux) {}

    std::function<void()> then;

    QCoro::Task<std::optional<PaneState>> paneState(Pane pane) override
    {
        co_return co_await m_tmux.paneState(pane);
    }
    QCoro::Task<bool> paste(Pane pane, QString text) override
    {
        const bool pasted = co_await m_tmux.paste(pane, text);
        if (then) {
            then();
        }
        co_return pasted;
    }
    QCoro::Task<bool> pressReturn(Pane pane) override { co_return co_await m_tmux.pressReturn(pane); }

private:
    TerminalMultiplexer& m_tmux;
};

class AgentPlaceTerminalsTest : public ::testing::Test
{
protected:
    // The accessibility bus is on, as on a desktop where the user turned it on: terminals publish
    // their tab bars.
    static void SetUpTestSuite() { accessibilityBus().start(); }
    static void TearDownTestSuite() { accessibilityBus().finish(); }
    static AccessibilityBusSession& accessibilityBus()
    {
        static AccessibilityBusSession session;
        return session;
    }

    // What a row's send did: the tool's reply, and what each program received.
    struct Result
    {
        AgentTerminalSend::Outcome outcome;
        QByteArray agent;
        QByteArray shell;
    };

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "needs an X11 display (run under xvfb-run)";
        }
        for (const char* program : {"xfwm4", "python3", "xterm"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
                GTEST_SKIP() << "needs " << program;
            }
        }
        ASSERT_TRUE(m_dir.isValid());
        m_project = m_dir.filePath(QStringLiteral("src/web-shop"));
        m_sibling = m_dir.filePath(QStringLiteral("src/web-shop-old"));
        ASSERT_TRUE(QDir().mkpath(m_project) && QDir().mkpath(m_sibling));
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("bin"))));
        // The process names are the copies' names: "claude" is a coding agent, "reader" is not.
        for (const QString& name : {QStringLiteral("claude"), QStringLiteral("reader")}) {
            const QString copy = program(name);
            ASSERT_TRUE(QFile::copy(buildTreePath(KESTRO_TERMINAL_READER), copy));
            ASSERT_TRUE(QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        const QString failure = m_windowManager.start();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }

    void TearDown() override
    {
        for (const std::unique_ptr<QProcess>& process : m_started) {
            process->kill();
            process->waitForFinished();
        }
        m_started.clear();
    }

    QString program(const QString& name) const { return m_dir.filePath(QStringLiteral("bin/") + name); }
    QString output(const QString& name) const { return m_dir.filePath(name + QStringLiteral(".out")); }

    // Starts a program that the test ends when it ends.
    QProcess& start(const QString& program, const QStringList& arguments, const QString& folder = {},
                    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(folder.isEmpty() ? m_project : folder);
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(program, arguments);
        process->waitForStarted();
        m_started.push_back(std::move(process));
        return *m_started.back();
    }

    // Runs a program to its end.
    static bool run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        return process.waitForFinished(kCeilingMs) && process.exitCode() == 0;
    }

    // The reader's arguments: its title and its output file.
    QStringList readerArguments(const QString& name, const QString& title) const
    {
        return {title, output(name)};
    }

    // The reader copied as `programName` ("claude" writes agent.out, "reader" shell.out) as a
    // command line for a terminal to split, each word quoted.
    QString commandLine(const QString& programName, const QString& title) const
    {
        const QString name =
            programName == QStringLiteral("claude") ? QStringLiteral("agent") : QStringLiteral("shell");
        QStringList words;
        for (const QString& word : QStringList{program(programName)} + readerArguments(name, title)) {
            words.append(u'\'' + word + u'\'');
        }
        return words.join(u' ');
    }

    // The process of a reader once it reads its terminal.
    qint64 readerProcess(const QString& name)
    {
        QFile pid(output(name) + QStringLiteral(".pid"));
        qint64 process = 0;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                if (pid.open(QIODevice::ReadOnly)) {
                    process = pid.readAll().toLongLong();
                    pid.close();
                }
                return process > 0;
            },
            kCeilingMs))
            << name.toStdString();
        return process;
    }

    // The window the reader's terminal names to it (WINDOWID), as the desktop lists it.
    unsigned long namedWindow(qint64 reader)
    {
        const auto environment = m_processes.environment(qint32(reader), {QStringLiteral("WINDOWID")});
        return environment ? m_desktop.topLevelOf(environment->value(QStringLiteral("WINDOWID")).toULong())
                           : 0;
    }

    // The readers end as programs that end by themselves: their tabs close.
    void endReaders()
    {
        for (const QString& name : {QStringLiteral("agent"), QStringLiteral("shell")}) {
            QFile pid(output(name) + QStringLiteral(".pid"));
            if (pid.open(QIODevice::ReadOnly)) {
                ::kill(pid_t(pid.readAll().toLongLong()), SIGUSR1);
            }
        }
    }

    // The readers of the row before are gone with their files.
    void forgetReaders()
    {
        // The user's own text is on the clipboard, as it mostly is (GNOME Terminal's paste acts
        // only once it has seen a clipboard with text on it).
        m_clipboard.setText(QStringLiteral("мой буфер"));
        for (const QString& name : {QStringLiteral("agent"), QStringLiteral("shell")}) {
            QFile::remove(output(name));
            QFile::remove(output(name) + QStringLiteral(".pid"));
            QFile::remove(output(name) + QStringLiteral(".continued"));
        }
        m_poster.then = {};
        m_tmux.then = {};
    }

    QByteArray received(const QString& name) const
    {
        QFile file(output(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The window the desktop lists under this title, once it does (the test's own way to find a
    // window to bring forward).
    unsigned long windowTitled(const QString& title)
    {
        unsigned long found = 0;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (const DesktopInput::Window& window : m_desktop.windows()) {
                    // xfce4-terminal puts its own name before the title.
                    if ((window.title == title || window.title.endsWith(QStringLiteral(" - ") + title)) &&
                        !window.desktopPart) {
                        found = window.id;
                    }
                }
                return found != 0;
            },
            kCeilingMs))
            << title.toStdString();
        return found;
    }

    // The process's one window, once the desktop lists it.
    unsigned long onlyWindowOf(qint64 process)
    {
        unsigned long found = 0;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QList<unsigned long> windows;
                for (const DesktopInput::Window& window : m_desktop.windows()) {
                    if (window.processId == process) {
                        windows.append(window.id);
                    }
                }
                found = windows.size() == 1 ? windows.constFirst() : 0;
                return found != 0;
            },
            kCeilingMs));
        return found;
    }

    // Until the window is gone from the desktop's list.
    bool waitGone(unsigned long window)
    {
        return QTest::qWaitFor(
            [&] {
                const QList<DesktopInput::Window> windows = m_desktop.windows();
                return std::none_of(
                    windows.cbegin(), windows.cend(),
                    [window](const DesktopInput::Window& listed) { return listed.id == window; });
            },
            kCeilingMs);
    }

    // Once the agent has the text, its program ends, and its window (else its pane) closes with it.
    void endAgentOnceItHasTheText(qint64 agent, unsigned long window, const QString& tmuxSocket = {})
    {
        const auto end = [this, agent, window, tmuxSocket] {
            EXPECT_TRUE(QTest::qWaitFor([&] { return received(QStringLiteral("agent")) == kText.toUtf8(); },
                                        kCeilingMs));
            ::kill(pid_t(agent), SIGUSR1);
            if (window != 0) {
                EXPECT_TRUE(waitGone(window));
                return;
            }
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    QProcess panes;
                    panes.start(QStringLiteral("tmux"),
                                {QStringLiteral("-S"), tmuxSocket, QStringLiteral("list-panes"),
                                 QStringLiteral("-a"), QStringLiteral("-F"), QStringLiteral("#{pane_pid}")});
                    panes.waitForFinished(kCeilingMs);
                    return !panes.readAllStandardOutput().split('\n').contains(QByteArray::number(agent));
                },
                kCeilingMs));
        };
        m_poster.then = end;
        m_tmux.then = end;
    }

    // The terminal tool's send to the session working in the project, and what each reader got.
    Result send(const QString& text = kText)
    {
        Result result;
        result.outcome = QCoro::waitFor(m_send.send(
            text, TerminalToolWork::Session{.project = QStringLiteral("web-shop"), .cwd = m_project}));
        // Whatever reached a terminal is read by then; a little later nothing more comes.
        QTest::qWait(500);
        result.agent = received(QStringLiteral("agent"));
        result.shell = received(QStringLiteral("shell"));
        return result;
    }

    // The sender finds the agent's host once the terminal runs it.
    bool agentFound()
    {
        return QTest::qWaitFor([&] { return m_sender.hostApp(m_project).has_value(); }, kCeilingMs);
    }

    // A command line that leaves the marker file behind where a shell runs it.
    QString markerLine() const { return QStringLiteral("touch '") + marker() + u'\''; }
    QString marker() const { return m_dir.filePath(QStringLiteral("MARKER")); }

    // Runs tmux on the server of this socket.
    static bool tmuxAt(const QString& socket, const QStringList& arguments)
    {
        return run(QStringLiteral("tmux"), QStringList{QStringLiteral("-S"), socket, QStringLiteral("-f"),
                                                       QStringLiteral("/dev/null")} +
                                               arguments);
    }

    // A tmux server of its own on the socket, with a session "kes" whose first pane runs the
    // command in the project.
    static bool startTmux(const QString& socket, const QString& folder, const QString& command)
    {
        return tmuxAt(socket,
                      {QStringLiteral("new-session"), QStringLiteral("-d"), QStringLiteral("-s"),
                       QStringLiteral("kes"), QStringLiteral("-x"), QStringLiteral("120"),
                       QStringLiteral("-y"), QStringLiteral("40"), QStringLiteral("-c"), folder, command});
    }

    // What tmux prints about the target.
    static QString tmuxFormat(const QString& socket, const QString& target, const QString& format)
    {
        QProcess process;
        process.start(QStringLiteral("tmux"),
                      {QStringLiteral("-S"), socket, QStringLiteral("display-message"), QStringLiteral("-p"),
                       QStringLiteral("-t"), target, format});
        process.waitForFinished(kCeilingMs);
        return QString::fromUtf8(process.readAllStandardOutput().trimmed());
    }

    // Until the process is as the kernel tells.
    bool waitForProcess(qint64 pid, const std::function<bool(const ProcessRow&)>& test)
    {
        return QTest::qWaitFor(
            [&] {
                const std::optional<ProcessRow> row = m_processes.row(qint32(pid));
                return row && test(*row);
            },
            kCeilingMs);
    }

    // The process named so below the ancestor, once there is one.
    qint64 processBelow(qint64 ancestor, const QString& name)
    {
        qint64 found = 0;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QList<ProcessRow> rows = m_processes.rows();
                QHash<qint32, qint32> parents;
                for (const ProcessRow& row : rows) {
                    parents.insert(row.pid, row.ppid);
                }
                for (const ProcessRow& row : rows) {
                    qint32 current = row.pid;
                    while (current > 1 && current != ancestor) {
                        current = parents.value(current);
                    }
                    if (row.name == name && current == ancestor && row.pid != ancestor) {
                        found = row.pid;
                    }
                }
                return found != 0;
            },
            kCeilingMs))
            << name.toStdString();
        return found;
    }

    // Nothing reached either program (nor a shell that would leave the marker behind), and the
    // reply tells why in these words.
    bool refusedWith(const Result& result, const QString& words) const
    {
        return !result.outcome.sent && result.outcome.reply.contains(words) && result.agent.isEmpty() &&
               result.shell.isEmpty() && !QFile::exists(marker());
    }

    // The text and its Return reached the agent alone.
    bool deliveredText(const Result& result, const QString& text) const
    {
        return result.outcome.sent &&
               result.outcome.reply.startsWith(QStringLiteral("Отправил в «web-shop»")) &&
               result.agent == (text + u'\r').toUtf8() && result.shell.isEmpty() && !QFile::exists(marker());
    }

    static bool delivered(const Result& result)
    {
        return result.outcome.sent &&
               result.outcome.reply.startsWith(QStringLiteral("Отправил в «web-shop»")) &&
               result.agent == (kText + u'\r').toUtf8() && result.shell.isEmpty();
    }

    static bool refused(const Result& result)
    {
        return !result.outcome.sent &&
               result.outcome.reply.startsWith(
                   QStringLiteral("ошибка: не отправил в «web-shop» — не знаю точно, в каком окне и вкладке "
                                  "терминала")) &&
               result.outcome.reply.contains(QStringLiteral("в отдельном окне терминала")) &&
               result.agent.isEmpty() && result.shell.isEmpty();
    }

    static bool pastedWithoutReturn(const Result& result)
    {
        return !result.outcome.sent &&
               result.outcome.reply.startsWith(QStringLiteral("ошибка: вставлено в «web-shop»")) &&
               result.agent == kText.toUtf8() && result.shell.isEmpty();
    }

    std::string describe(const Result& result) const
    {
        return (QStringLiteral("reply: ") + result.outcome.reply + QStringLiteral("\nagent: ") +
                QString::fromUtf8(result.agent.toPercentEncoding(" -")) + QStringLiteral("\nshell: ") +
                QString::fromUtf8(result.shell.toPercentEncoding(" -")) +
                QStringLiteral("\na shell ran the line: ") +
                (QFile::exists(marker()) ? QStringLiteral("yes") : QStringLiteral("no")))
            .toStdString();
    }

    QTemporaryDir m_dir;
    QString m_project;
    QString m_sibling;
    PrivateWindowManager m_windowManager;
    std::vector<std::unique_ptr<QProcess>> m_started;

    ProcProcessTable m_processes;
    XTestDesktopInput m_desktop;
    X11InputGrabs m_grabs{true};
    QtClipboard m_clipboard;
    XTestPasteKeystrokePoster m_chord;
    PasteAndThen m_poster{m_chord};
    ClipboardTurns m_turns;
    LinuxChildProcessLauncher m_launcher;
    TmuxMultiplexer m_realTmux{m_launcher, QProcessEnvironment::systemEnvironment()};
    PasteThroughTmuxAndThen m_tmux{m_realTmux};
    DBusKonsoleSessions m_konsole;
    AtspiAccessibility m_bus;
    AgentSender m_sender{AgentSender::Platform{m_processes, m_desktop, m_grabs, m_clipboard, m_poster,
                                               m_turns, QCoreApplication::applicationPid(), &m_tmux,
                                               &m_konsole, &m_bus},
                         AgentSender::Timing{}};
    AgentTerminalSend m_send{m_sender, m_bus, AgentTerminalSend::Timing{}};
};

// xfce4-terminal keeps all its windows and tabs in one process and names each window to the
// programs it runs (WINDOWID): the agent's window is told from the shell's whatever their titles,
// and a window of two tabs is not typed into.
TEST_F(AgentPlaceTerminalsTest, Xfce4Terminal)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xfce4-terminal")).isEmpty()) {
        GTEST_SKIP() << "needs xfce4-terminal";
    }
    struct Case
    {
        const char* name;
        QString shellTitle;
        QString shellFolder;
        // The shell runs in a second tab of the agent's window, else in a window of its own.
        bool shellTab;
        bool closesAfterPaste;
        std::function<bool(const Result&)> expected;
    };
    const QList<Case> cases{
        {"the agent's own title, the shell's holds the project", QStringLiteral("user@host: ~/src/web-shop"),
         m_project, false, false, delivered},
        {"both titles hold the project, the shell's window first", QStringLiteral("bash — ~/src/web-shop"),
         m_project, false, false, delivered},
        {"the shell in a sibling folder", QStringLiteral("user@host: ~/src/web-shop-old"), m_sibling, false,
         false, delivered},
        {"the agent's tab hidden behind the shell's", QStringLiteral("user@host: ~/src/web-shop"), m_project,
         true, false, refused},
        {"the agent's window closes after the paste", QStringLiteral("user@host: ~/src/web-shop"), m_project,
         false, true, pastedWithoutReturn},
    };
    for (const Case& c : cases) {
        forgetReaders();
        const QString agentTitle = QString::fromUtf8(c.name).startsWith(QStringLiteral("both"))
                                       ? QStringLiteral("claude — ~/src/web-shop")
                                       : kAgentTitle;
        // The shell's window is made first and the agent's after it; a shell's tab comes after the
        // agent's, so that it is the one on show.
        const QStringList shell{QStringLiteral("--working-directory=") + c.shellFolder,
                                QStringLiteral("--command=") +
                                    commandLine(QStringLiteral("reader"), c.shellTitle)};
        const QStringList agentWindow{QStringLiteral("--working-directory=") + m_project,
                                      QStringLiteral("--command=") +
                                          commandLine(QStringLiteral("claude"), agentTitle)};
        const QStringList arguments =
            QStringList{QStringLiteral("--disable-server")} +
            (c.shellTab ? agentWindow + QStringList{QStringLiteral("--tab")} + shell
                        : shell + QStringList{QStringLiteral("--window")} + agentWindow);
        QProcess& terminal = start(QStringLiteral("xfce4-terminal"), arguments);
        const qint64 agent = readerProcess(QStringLiteral("agent"));
        readerProcess(QStringLiteral("shell"));
        ASSERT_TRUE(agentFound()) << c.name;
        const unsigned long shellWindow = windowTitled(c.shellTitle);
        ASSERT_TRUE(bringForward(m_desktop, shellWindow, kCeilingMs)) << c.name;
        if (c.closesAfterPaste) {
            endAgentOnceItHasTheText(agent, windowTitled(agentTitle));
        }

        const Result result = send();

        EXPECT_TRUE(c.expected(result)) << c.name << "\n" << describe(result);
        terminal.kill();
        terminal.waitForFinished();
    }
}

// GNOME Terminal runs every window and tab in its server's process and names none of them to the
// programs it runs: its only window is the agent's only while the server runs the agent's terminal
// alone; beside any other window or tab nothing is typed. Each row has a server of its own: a
// server whose last window closed quits by itself a while later, and a window asked of it
// meanwhile is never made.
TEST_F(AgentPlaceTerminalsTest, GnomeTerminal)
{
    const QString server = QStringLiteral("/usr/libexec/gnome-terminal-server");
    if (!QFile::exists(server) ||
        QStandardPaths::findExecutable(QStringLiteral("gnome-terminal")).isEmpty()) {
        GTEST_SKIP() << "needs gnome-terminal";
    }
    QString appId;
    QProcess* terminalServer = nullptr;
    const auto startServer = [&](int row) {
        appId = QStringLiteral("org.kestro.TestTerminal%1.Row%2")
                    .arg(QCoreApplication::applicationPid())
                    .arg(row);
        terminalServer = &start(server, {QStringLiteral("--app-id"), appId});
        return QTest::qWaitFor(
            [&] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(appId).value(); },
            kCeilingMs);
    };
    const auto open = [&](const QStringList& arguments) {
        return run(QStringLiteral("gnome-terminal"),
                   QStringList{QStringLiteral("--app-id"), appId} + arguments);
    };
    const auto window = [&](const QString& name, const QString& folder, const QString& title) {
        const QString programName =
            name == QStringLiteral("agent") ? QStringLiteral("claude") : QStringLiteral("reader");
        return QStringList{QStringLiteral("--working-directory=") + folder,
                           QStringLiteral("--command=") + commandLine(programName, title)};
    };
    struct Case
    {
        const char* name;
        // The shell: none, a window of its own made first, a tab after the agent's, or an xterm.
        enum class Shell
        {
            None,
            Window,
            Tab,
            Xterm
        } shell;
        QString shellFolder;
        bool closesAfterPaste;
        std::function<bool(const Result&)> expected;
    };
    const QString shellTitle = QStringLiteral("user@host: ~/src/web-shop");
    const QList<Case> cases{
        {"one window, the agent's terminal alone", Case::Shell::None, m_project, false, delivered},
        {"the shell's window of the same project first", Case::Shell::Window, m_project, false, refused},
        {"the shell's window in a sibling folder", Case::Shell::Window, m_sibling, false, refused},
        {"the agent's tab beside the shell's", Case::Shell::Tab, m_project, false, refused},
        {"the agent's window closes after the paste", Case::Shell::Xterm, m_project, true,
         pastedWithoutReturn},
    };
    for (qsizetype row = 0; row < cases.size(); ++row) {
        const Case& c = cases[row];
        forgetReaders();
        ASSERT_TRUE(startServer(int(row))) << c.name;
        QStringList arguments;
        if (c.shell == Case::Shell::Window) {
            ASSERT_TRUE(open(QStringList{QStringLiteral("--window")} +
                             window(QStringLiteral("shell"), c.shellFolder, shellTitle)))
                << c.name;
            readerProcess(QStringLiteral("shell"));
        }
        arguments =
            QStringList{QStringLiteral("--window")} + window(QStringLiteral("agent"), m_project, kAgentTitle);
        if (c.shell == Case::Shell::Tab) {
            arguments += QStringList{QStringLiteral("--tab")} +
                         window(QStringLiteral("shell"), c.shellFolder, shellTitle);
        }
        ASSERT_TRUE(open(arguments)) << c.name;
        if (c.shell == Case::Shell::Xterm) {
            start(QStringLiteral("xterm"),
                  QStringList{QStringLiteral("-e"), program(QStringLiteral("reader"))} +
                      readerArguments(QStringLiteral("shell"), shellTitle));
        }
        const qint64 agent = readerProcess(QStringLiteral("agent"));
        ASSERT_TRUE(agentFound()) << c.name;
        if (c.shell != Case::Shell::None) {
            readerProcess(QStringLiteral("shell"));
            // A window of two tabs is titled after the one on show: the server's only window.
            const unsigned long front = c.shell == Case::Shell::Tab
                                            ? onlyWindowOf(terminalServer->processId())
                                            : windowTitled(shellTitle);
            ASSERT_TRUE(bringForward(m_desktop, front, kCeilingMs)) << c.name;
        }
        if (c.closesAfterPaste) {
            endAgentOnceItHasTheText(agent, windowTitled(kAgentTitle));
        }

        const Result result = send();

        EXPECT_TRUE(c.expected(result)) << c.name << "\n" << describe(result);
        endReaders();
        // Every window of the row is closed before the next row opens its own.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QList<DesktopInput::Window> windows = m_desktop.windows();
                return std::none_of(windows.cbegin(), windows.cend(),
                                    [&](const DesktopInput::Window& listed) {
                                        return listed.processId == terminalServer->processId();
                                    });
            },
            kCeilingMs))
            << c.name;
    }
}

// Konsole runs its windows in one process and tells each program its session (tab) and window
// over the session bus: a hidden agent's tab is made current through Konsole before any key. The
// shell's tab or window is opened as the user's clicks do, through Konsole's own interface.
TEST_F(AgentPlaceTerminalsTest, Konsole)
{
    if (QStandardPaths::findExecutable(QStringLiteral("konsole")).isEmpty()) {
        GTEST_SKIP() << "needs konsole";
    }
    struct Case
    {
        const char* name;
        // The shell runs in a tab after the agent's, else in a window of its own.
        bool shellTab;
        QString shellFolder;
        bool closesAfterPaste;
        std::function<bool(const Result&)> expected;
    };
    const QString shellTitle = QStringLiteral("user@host: ~/src/web-shop");
    const QList<Case> cases{
        {"the agent's tab hidden behind the shell's", true, m_project, false, delivered},
        {"the shell's window of the same project in front", false, m_project, false, delivered},
        {"the shell's window in a sibling folder in front", false, m_sibling, false, delivered},
        {"the agent's window closes after the paste", false, m_project, true, pastedWithoutReturn},
    };
    // A new tab runs the user's shell, which reads its start-up files: they come from a home of the
    // test's own, so nothing of this machine's (a version manager's hook waiting on a lock) holds
    // the tab's shell before it reads its command.
    QProcessEnvironment shellEnvironment = QProcessEnvironment::systemEnvironment();
    const QString home = m_dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    shellEnvironment.insert(QStringLiteral("HOME"), home);
    for (const Case& c : cases) {
        forgetReaders();
        QProcess& konsole = start(QStringLiteral("konsole"),
                                  QStringList{QStringLiteral("--workdir"), m_project, QStringLiteral("-e"),
                                              program(QStringLiteral("claude"))} +
                                      readerArguments(QStringLiteral("agent"), kAgentTitle),
                                  {}, shellEnvironment);
        const qint64 agent = readerProcess(QStringLiteral("agent"));
        ASSERT_TRUE(agentFound()) << c.name;
        const QString service = QStringLiteral("org.kde.konsole-%1").arg(konsole.processId());
        const auto call = [&](const QString& path, const QString& interface, const QString& method,
                              const QVariantList& arguments) {
            QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
            message.setArguments(arguments);
            return QDBusConnection::sessionBus().call(message, QDBus::Block, kCeilingMs);
        };
        const QString window = QStringLiteral("org.kde.konsole.Window");
        int session = 0;
        if (c.shellTab) {
            session = call(QStringLiteral("/Windows/1"), window, QStringLiteral("newSession"),
                           {QString(), c.shellFolder})
                          .arguments()
                          .value(0)
                          .toInt();
        } else {
            call(QStringLiteral("/konsole/MainWindow_1"), QStringLiteral("org.kde.KMainWindow"),
                 QStringLiteral("activateAction"), {QStringLiteral("new-window")});
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    const QStringList sessions =
                        call(QStringLiteral("/Windows/2"), window, QStringLiteral("sessionList"), {})
                            .arguments()
                            .value(0)
                            .toStringList();
                    session = sessions.value(0).toInt();
                    return session > 0;
                },
                kCeilingMs))
                << c.name;
        }
        ASSERT_GT(session, 0) << c.name;
        // Text Konsole is given before the tab's terminal has its shell is dropped: a busy machine
        // starts the shell well after the tab.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return call(QStringLiteral("/Sessions/%1").arg(session),
                            QStringLiteral("org.kde.konsole.Session"), QStringLiteral("processId"), {})
                           .arguments()
                           .value(0)
                           .toInt() > 0;
            },
            kCeilingMs))
            << c.name;
        // The tab's shell becomes the reader, as a user's command line would make it.
        call(QStringLiteral("/Sessions/%1").arg(session), QStringLiteral("org.kde.konsole.Session"),
             QStringLiteral("runCommand"),
             {QStringLiteral("cd '") + c.shellFolder + QStringLiteral("' && exec ") +
              commandLine(QStringLiteral("reader"), shellTitle)});
        const qint64 reader = readerProcess(QStringLiteral("shell"));
        ASSERT_TRUE(bringForward(m_desktop, namedWindow(reader), kCeilingMs)) << c.name;
        if (c.closesAfterPaste) {
            endAgentOnceItHasTheText(agent, namedWindow(agent));
        }

        const Result result = send();

        EXPECT_TRUE(c.expected(result)) << c.name << "\n" << describe(result);
        konsole.kill();
        konsole.waitForFinished();
    }
}

// tmux tells the programs of its panes which pane and server they run in: the text and the Return
// go into the agent's pane through tmux, whichever pane is active and whatever window has the
// focus, and a pane that closes after the paste gets no Return.
TEST_F(AgentPlaceTerminalsTest, TmuxInXterm)
{
    if (QStandardPaths::findExecutable(QStringLiteral("tmux")).isEmpty()) {
        GTEST_SKIP() << "needs tmux";
    }
    QString socket;
    const auto tmux = [&](const QStringList& arguments) {
        return run(QStringLiteral("tmux"), QStringList{QStringLiteral("-S"), socket, QStringLiteral("-f"),
                                                       QStringLiteral("/dev/null")} +
                                               arguments);
    };
    struct Case
    {
        const char* name;
        bool closesAfterPaste;
        std::function<bool(const Result&)> expected;
    };
    const QList<Case> cases{
        {"the agent's pane beside the shell's active one", false, delivered},
        {"the agent's pane closes after the paste", true, pastedWithoutReturn},
    };
    for (const Case& c : cases) {
        forgetReaders();
        // A server of its own for each row.
        socket = m_dir.filePath(QStringLiteral("tmux-%1.sock").arg(&c - cases.data()));
        ASSERT_TRUE(tmux({QStringLiteral("new-session"), QStringLiteral("-d"), QStringLiteral("-s"),
                          QStringLiteral("kes"), QStringLiteral("-x"), QStringLiteral("120"),
                          QStringLiteral("-y"), QStringLiteral("40"), QStringLiteral("-c"), m_project,
                          commandLine(QStringLiteral("claude"), kAgentTitle)}))
            << c.name;
        ASSERT_TRUE(
            tmux({QStringLiteral("split-window"), QStringLiteral("-t"), QStringLiteral("kes"),
                  QStringLiteral("-c"), m_project,
                  commandLine(QStringLiteral("reader"), QStringLiteral("user@host: ~/src/web-shop"))}))
            << c.name;
        start(QStringLiteral("xterm"),
              {QStringLiteral("-e"), QStringLiteral("tmux"), QStringLiteral("-S"), socket,
               QStringLiteral("attach"), QStringLiteral("-t"), QStringLiteral("kes")});
        const qint64 agent = readerProcess(QStringLiteral("agent"));
        readerProcess(QStringLiteral("shell"));
        ASSERT_TRUE(agentFound()) << c.name;
        if (c.closesAfterPaste) {
            endAgentOnceItHasTheText(agent, 0, socket);
        }

        const Result result = send();

        EXPECT_TRUE(c.expected(result)) << c.name << "\n" << describe(result);
        tmux({QStringLiteral("kill-server")});
    }
}

// An agent put aside with Control+Z, or started with "&", leaves its terminal to its shell: a real
// bash in a tmux pane would run the text. Nothing is typed and the reply says "fg"; brought back
// with fg, the agent gets the text. (The reader reads its terminal raw, where Control+Z is a plain
// byte: the test sends the stop signal to the agent's group as the terminal's suspend key does.)
TEST_F(AgentPlaceTerminalsTest, TmuxAgentStoppedOrInTheBackground)
{
    if (QStandardPaths::findExecutable(QStringLiteral("tmux")).isEmpty()) {
        GTEST_SKIP() << "needs tmux";
    }
    const QString socket = m_dir.filePath(QStringLiteral("jobs.sock"));
    forgetReaders();
    ASSERT_TRUE(startTmux(socket, m_project, QStringLiteral("bash --norc --noprofile -i")));
    const qint64 bash = tmuxFormat(socket, QStringLiteral("kes"), QStringLiteral("#{pane_pid}")).toLongLong();
    ASSERT_GT(bash, 0);
    const auto type = [&](const QString& line) {
        return tmuxAt(socket, {QStringLiteral("send-keys"), QStringLiteral("-t"), QStringLiteral("kes"),
                               QStringLiteral("-l"), line, QStringLiteral(";"), QStringLiteral("send-keys"),
                               QStringLiteral("-t"), QStringLiteral("kes"), QStringLiteral("Enter")});
    };
    const auto bashInFront = [](const ProcessRow& row) { return row.holdsItsTerminal(); };
    ASSERT_TRUE(type(commandLine(QStringLiteral("claude"), kAgentTitle)));
    const qint64 agent = readerProcess(QStringLiteral("agent"));
    ASSERT_TRUE(agentFound());

    ASSERT_EQ(::kill(-pid_t(agent), SIGTSTP), 0);
    ASSERT_TRUE(waitForProcess(agent, [](const ProcessRow& row) { return row.state == 'T'; }));
    ASSERT_TRUE(waitForProcess(bash, bashInFront));
    const Result stopped = send(markerLine());
    EXPECT_TRUE(refusedWith(stopped, QStringLiteral("командой fg"))) << "stopped\n" << describe(stopped);

    ASSERT_TRUE(type(QStringLiteral("fg")));
    // Continued, the agent puts its terminal back into its own mode.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFile::exists(output(QStringLiteral("agent")) + QStringLiteral(".continued")); },
        kCeilingMs));
    ASSERT_TRUE(waitForProcess(
        agent, [](const ProcessRow& row) { return row.isRunning() && row.holdsItsTerminal(); }));
    const Result resumed = send(markerLine());
    EXPECT_TRUE(deliveredText(resumed, markerLine())) << "resumed with fg\n" << describe(resumed);

    ::kill(pid_t(agent), SIGUSR1);
    ASSERT_TRUE(waitForProcess(bash, bashInFront));
    forgetReaders();
    ASSERT_TRUE(type(commandLine(QStringLiteral("claude"), kAgentTitle) + QStringLiteral(" &")));
    const qint64 background = processBelow(bash, QStringLiteral("claude"));
    ASSERT_TRUE(agentFound());
    ASSERT_TRUE(waitForProcess(bash, bashInFront));
    const Result behind = send(markerLine());
    EXPECT_TRUE(refusedWith(behind, QStringLiteral("командой fg"))) << "in the background\n"
                                                                    << describe(behind);
    ::kill(pid_t(background), SIGKILL);
    tmuxAt(socket, {QStringLiteral("kill-server")});
}

// The same in a window of its own: xfce4-terminal runs a real bash that started the agent; put aside
// with Control+Z, the agent leaves the window's keys to bash, and nothing is typed until the user
// brings it back with fg (typed into the window as the user types it).
TEST_F(AgentPlaceTerminalsTest, Xfce4TerminalAgentStoppedAndResumed)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xfce4-terminal")).isEmpty()) {
        GTEST_SKIP() << "needs xfce4-terminal";
    }
    forgetReaders();
    const QString startup = m_dir.filePath(QStringLiteral("bashrc"));
    {
        QFile file(startup);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Job control is on from the first line, as at bash's prompt: the agent is a job of its own.
        file.write((QStringLiteral("set -m\n") + commandLine(QStringLiteral("claude"), kAgentTitle) + u'\n')
                       .toUtf8());
    }
    QProcess& terminal =
        start(QStringLiteral("xfce4-terminal"),
              {QStringLiteral("--disable-server"), QStringLiteral("--working-directory=") + m_project,
               QStringLiteral("--command=bash --noprofile --rcfile '") + startup + QStringLiteral("' -i")});
    const qint64 agent = readerProcess(QStringLiteral("agent"));
    ASSERT_TRUE(agentFound());
    const std::optional<ProcessRow> row = m_processes.row(qint32(agent));
    ASSERT_TRUE(row);
    const qint64 bash = row->ppid;
    const unsigned long window = onlyWindowOf(terminal.processId());
    ASSERT_TRUE(bringForward(m_desktop, window, kCeilingMs));

    ASSERT_EQ(::kill(-pid_t(agent), SIGTSTP), 0);
    ASSERT_TRUE(waitForProcess(agent, [](const ProcessRow& stopped) { return stopped.state == 'T'; }));
    ASSERT_TRUE(waitForProcess(bash, [](const ProcessRow& shell) { return shell.holdsItsTerminal(); }));
    const Result stopped = send(markerLine());
    EXPECT_TRUE(refusedWith(stopped, QStringLiteral("командой fg"))) << "stopped\n" << describe(stopped);

    ASSERT_TRUE(bringForward(m_desktop, window, kCeilingMs));
    for (const unsigned long key : {0x66UL, 0x67UL, 0xff0dUL}) {
        ASSERT_TRUE(m_desktop.pressKeys({}, key));
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFile::exists(output(QStringLiteral("agent")) + QStringLiteral(".continued")); },
        kCeilingMs));
    ASSERT_TRUE(waitForProcess(
        agent, [](const ProcessRow& resumed) { return resumed.isRunning() && resumed.holdsItsTerminal(); }));
    const Result resumed = send(markerLine());
    EXPECT_TRUE(deliveredText(resumed, markerLine())) << "resumed with fg\n" << describe(resumed);
    terminal.kill();
    terminal.waitForFinished();
}

// With synchronize-panes on, tmux repeats the Return into every pane of the window: a command
// half typed in the shell's pane would run. Nothing is typed and the reply says what to switch off.
TEST_F(AgentPlaceTerminalsTest, TmuxSynchronizedPanes)
{
    if (QStandardPaths::findExecutable(QStringLiteral("tmux")).isEmpty()) {
        GTEST_SKIP() << "needs tmux";
    }
    const QString socket = m_dir.filePath(QStringLiteral("synchronized.sock"));
    forgetReaders();
    ASSERT_TRUE(startTmux(socket, m_project, commandLine(QStringLiteral("claude"), kAgentTitle)));
    ASSERT_TRUE(
        tmuxAt(socket, {QStringLiteral("split-window"), QStringLiteral("-t"), QStringLiteral("kes"),
                        QStringLiteral("-c"), m_project, QStringLiteral("bash --norc --noprofile -i")}));
    readerProcess(QStringLiteral("agent"));
    ASSERT_TRUE(agentFound());
    // The user has started a command in the shell's pane, not yet run.
    ASSERT_TRUE(tmuxAt(socket, {QStringLiteral("send-keys"), QStringLiteral("-t"), QStringLiteral("kes.1"),
                                QStringLiteral("-l"), markerLine()}));
    ASSERT_TRUE(
        tmuxAt(socket, {QStringLiteral("set-window-option"), QStringLiteral("-t"), QStringLiteral("kes"),
                        QStringLiteral("synchronize-panes"), QStringLiteral("on")}));

    const Result result = send();

    EXPECT_TRUE(refusedWith(result, QStringLiteral("synchronize-panes off"))) << describe(result);
    tmuxAt(socket, {QStringLiteral("kill-server")});
}

// xfce4-terminal and Konsole started from a tmux pane's bash hand the pane's TMUX and TMUX_PANE on
// to the agent they run: the pane's terminal is not the agent's, so the keys go to the agent's own
// window, never into the pane's bash.
TEST_F(AgentPlaceTerminalsTest, TerminalsStartedFromATmuxPane)
{
    if (QStandardPaths::findExecutable(QStringLiteral("tmux")).isEmpty()) {
        GTEST_SKIP() << "needs tmux";
    }
    struct Case
    {
        const char* name;
        QString program;
        // The terminal's command line around the agent's.
        std::function<QString(const QString& agent)> command;
    };
    const QList<Case> cases{
        {"xfce4-terminal", QStringLiteral("xfce4-terminal"),
         [this](const QString& agent) {
             return QStringLiteral("xfce4-terminal --disable-server --working-directory='") + m_project +
                    QStringLiteral("' --command=\"") + agent + u'"';
         }},
        {"Konsole", QStringLiteral("konsole"),
         [this](const QString& agent) {
             return QStringLiteral("konsole --workdir '") + m_project + QStringLiteral("' -e ") + agent;
         }},
    };
    for (const Case& c : cases) {
        if (QStandardPaths::findExecutable(c.program).isEmpty()) {
            continue;
        }
        forgetReaders();
        const QString socket = m_dir.filePath(QStringLiteral("started-%1.sock").arg(c.program));
        ASSERT_TRUE(startTmux(socket, m_project, QStringLiteral("bash --norc --noprofile -i"))) << c.name;
        // The pane's bash starts the terminal as its user would, and says which process it is.
        const QString started = m_dir.filePath(QStringLiteral("terminal.pid"));
        QFile::remove(started);
        ASSERT_TRUE(tmuxAt(socket, {QStringLiteral("send-keys"), QStringLiteral("-t"), QStringLiteral("kes"),
                                    QStringLiteral("-l"),
                                    c.command(commandLine(QStringLiteral("claude"), kAgentTitle)) +
                                        QStringLiteral(" & echo $! > '") + started + u'\'',
                                    QStringLiteral(";"), QStringLiteral("send-keys"), QStringLiteral("-t"),
                                    QStringLiteral("kes"), QStringLiteral("Enter")}))
            << c.name;
        const qint64 agent = readerProcess(QStringLiteral("agent"));
        ASSERT_TRUE(agentFound()) << c.name;
        const auto environment = m_processes.environment(qint32(agent), {QStringLiteral("TMUX_PANE")});
        EXPECT_TRUE(environment && environment->contains(QStringLiteral("TMUX_PANE"))) << c.name;

        const Result result = send(markerLine());

        EXPECT_TRUE(deliveredText(result, markerLine())) << c.name << "\n" << describe(result);
        QFile pid(started);
        if (pid.open(QIODevice::ReadOnly)) {
            ::kill(pid_t(pid.readAll().trimmed().toLongLong()), SIGKILL);
        }
        tmuxAt(socket, {QStringLiteral("kill-server")});
    }
}

// A WINDOWID that a start-up file exported names a window the agent is not in, and a tab that an
// ordinary drag moved into the agent's window keeps the WINDOWID of the window it was made in (a
// real drag cannot be driven here: the shell's tab is made with the WINDOWID a dragged tab keeps,
// naming a window that has closed since, or one still open). Neither window is typed into: the
// agent's window shows two tabs on its tab bar (the accessibility bus tells), and which one is the
// agent's its terminal does not say.
TEST_F(AgentPlaceTerminalsTest, Xfce4TerminalWindowsNamedWrongly)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xfce4-terminal")).isEmpty()) {
        GTEST_SKIP() << "needs xfce4-terminal";
    }
    const QString shellTitle = QStringLiteral("user@host: ~/src/web-shop");
    const QString firstTab = QStringLiteral("--command=sleep 600");
    const QString named = m_dir.filePath(QStringLiteral("shell-window"));
    // The agent's tab runs a shell that exports the window written into `named` before it starts
    // the agent, as a start-up file would.
    const QString exporting = m_dir.filePath(QStringLiteral("exporting.sh"));
    {
        QFile script(exporting);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write((QStringLiteral("while [ ! -s '") + named + QStringLiteral("' ]; do sleep 0.1; done\n") +
                      QStringLiteral("WINDOWID=$(cat '") + named + QStringLiteral("')\nexport WINDOWID\n") +
                      commandLine(QStringLiteral("claude"), kAgentTitle) + QStringLiteral("\ntrue\n"))
                         .toUtf8());
    }
    struct Case
    {
        const char* name;
        QStringList arguments;
    };
    const QString shell = commandLine(QStringLiteral("reader"), shellTitle);
    const QList<Case> cases{
        {"WINDOWID exported to the shell's window",
         {QStringLiteral("--command=") + shell, QStringLiteral("--window"),
          QStringLiteral("--command=sh '") + exporting + u'\''}},
        {"a tab dragged in from a window since closed",
         {QStringLiteral("--command=") + commandLine(QStringLiteral("claude"), kAgentTitle),
          QStringLiteral("--tab"), QStringLiteral("--command=env WINDOWID=1 ") + shell}},
        {"a tab dragged in from a window still open",
         {firstTab, QStringLiteral("--window"),
          QStringLiteral("--command=") + commandLine(QStringLiteral("claude"), kAgentTitle),
          QStringLiteral("--tab"),
          QStringLiteral("--command=sh -c 'while [ ! -s \"$0\" ]; do sleep 0.1; done; WINDOWID=$(cat \"$0\") "
                         "exec \"$@\"' '") +
              m_dir.filePath(QStringLiteral("first-window")) + QStringLiteral("' ") + shell}},
    };
    for (const Case& c : cases) {
        forgetReaders();
        QFile::remove(named);
        const QString firstWindow = m_dir.filePath(QStringLiteral("first-window"));
        QFile::remove(firstWindow);
        QProcess& terminal = start(QStringLiteral("xfce4-terminal"),
                                   QStringList{QStringLiteral("--disable-server"),
                                               QStringLiteral("--working-directory=") + m_project} +
                                       c.arguments);
        // The tab that stands for one dragged out of the first window takes that window's WINDOWID.
        if (c.arguments.constFirst() == firstTab) {
            const qint64 first = processBelow(terminal.processId(), QStringLiteral("sleep"));
            const auto variables = m_processes.environment(qint32(first), {QStringLiteral("WINDOWID")});
            ASSERT_TRUE(variables) << c.name;
            QFile file(firstWindow);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(variables->value(QStringLiteral("WINDOWID")).toUtf8());
        }
        const qint64 reader = readerProcess(QStringLiteral("shell"));
        const auto environment = m_processes.environment(qint32(reader), {QStringLiteral("WINDOWID")});
        ASSERT_TRUE(environment) << c.name;
        {
            QFile window(named);
            ASSERT_TRUE(window.open(QIODevice::WriteOnly));
            window.write(environment->value(QStringLiteral("WINDOWID")).toUtf8());
        }
        readerProcess(QStringLiteral("agent"));
        ASSERT_TRUE(agentFound()) << c.name;
        ASSERT_TRUE(bringForward(m_desktop, windowTitled(shellTitle), kCeilingMs)) << c.name;
        // The terminal has published its window in front on the accessibility bus, as one long open
        // has.
        const qint64 host = terminal.processId();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QFuture<Accessibility::Reply<bool>> published =
                    m_bus.request<bool>(std::chrono::milliseconds(kCeilingMs), [host](AccessibleTree& tree) {
                        return TerminalElementSearch::activeWindowPageTabs(tree, host).has_value();
                    });
                published.waitForFinished();
                return published.result().value_or(false);
            },
            kCeilingMs))
            << c.name;

        const Result result = send();

        EXPECT_TRUE(refusedWith(result, QStringLiteral("в отдельном окне терминала или в tmux")))
            << c.name << "\n"
            << describe(result);
        terminal.kill();
        terminal.waitForFinished();
    }
}

// A KONSOLE_DBUS_SESSION that a start-up file exported names the shell's tab: that tab's own
// processes are not the agent's, so it is not typed into, nor is the window of two tabs.
TEST_F(AgentPlaceTerminalsTest, KonsoleSessionNamedWrongly)
{
    if (QStandardPaths::findExecutable(QStringLiteral("konsole")).isEmpty()) {
        GTEST_SKIP() << "needs konsole";
    }
    forgetReaders();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = m_dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    environment.insert(QStringLiteral("HOME"), home);
    const QString named = m_dir.filePath(QStringLiteral("shell-session"));
    const QString exporting = m_dir.filePath(QStringLiteral("exporting-session.sh"));
    {
        QFile script(exporting);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write((QStringLiteral("while [ ! -s '") + named + QStringLiteral("' ]; do sleep 0.1; done\n") +
                      QStringLiteral("KONSOLE_DBUS_SESSION=$(cat '") + named +
                      QStringLiteral("')\nexport KONSOLE_DBUS_SESSION\n") +
                      commandLine(QStringLiteral("claude"), kAgentTitle) + QStringLiteral("\ntrue\n"))
                         .toUtf8());
    }
    QProcess& konsole =
        start(QStringLiteral("konsole"),
              {QStringLiteral("--workdir"), m_project, QStringLiteral("-e"), QStringLiteral("sh"), exporting},
              {}, environment);
    const QString service = QStringLiteral("org.kde.konsole-%1").arg(konsole.processId());
    const auto call = [&](const QString& path, const QString& interface, const QString& method,
                          const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        return QDBusConnection::sessionBus().call(message, QDBus::Block, kCeilingMs);
    };
    int session = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            session = call(QStringLiteral("/Windows/1"), QStringLiteral("org.kde.konsole.Window"),
                           QStringLiteral("newSession"), {QString(), m_project})
                          .arguments()
                          .value(0)
                          .toInt();
            return session > 0;
        },
        kCeilingMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return call(QStringLiteral("/Sessions/%1").arg(session),
                        QStringLiteral("org.kde.konsole.Session"), QStringLiteral("processId"), {})
                       .arguments()
                       .value(0)
                       .toInt() > 0;
        },
        kCeilingMs));
    call(QStringLiteral("/Sessions/%1").arg(session), QStringLiteral("org.kde.konsole.Session"),
         QStringLiteral("runCommand"),
         {QStringLiteral("exec ") + commandLine(QStringLiteral("reader"), QStringLiteral("user@host: ~"))});
    {
        QFile file(named);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("/Sessions/%1").arg(session).toUtf8());
    }
    const qint64 reader = readerProcess(QStringLiteral("shell"));
    readerProcess(QStringLiteral("agent"));
    ASSERT_TRUE(agentFound());
    ASSERT_TRUE(bringForward(m_desktop, namedWindow(reader), kCeilingMs));

    const Result result = send();

    EXPECT_TRUE(refusedWith(result, QStringLiteral("в отдельном окне терминала или в tmux")))
        << describe(result);
    konsole.kill();
    konsole.waitForFinished();
}

// An editor (a stand-in with an editor's process tree: helpers, and a terminal host running each
// terminal on its own pseudo-terminal) is typed into only while the agent's terminal is the only
// one among its processes; beside a second terminal nothing is typed and the reply says so.
TEST_F(AgentPlaceTerminalsTest, EditorWithItsTerminals)
{
    struct Case
    {
        const char* name;
        bool shellTerminal;
    };
    const QList<Case> cases{
        {"one terminal, the agent's", false},
        {"a second terminal beside the agent's", true},
    };
    for (const Case& c : cases) {
        forgetReaders();
        QStringList terminals{commandLine(QStringLiteral("claude"), kAgentTitle) + QStringLiteral("; true")};
        if (c.shellTerminal) {
            terminals.append(commandLine(QStringLiteral("reader"), QStringLiteral("bash")));
        }
        QProcess& editor = start(QStringLiteral("/usr/bin/python3"),
                                 QStringList{buildTreePath(KESTRO_EDITOR_FIXTURE)} + terminals);
        readerProcess(QStringLiteral("agent"));
        if (c.shellTerminal) {
            readerProcess(QStringLiteral("shell"));
        }
        ASSERT_TRUE(agentFound()) << c.name;
        const unsigned long window = onlyWindowOf(editor.processId());
        ASSERT_TRUE(bringForward(m_desktop, window, kCeilingMs)) << c.name;
        const Result result = send();

        if (c.shellTerminal) {
            EXPECT_TRUE(refusedWith(result, QStringLiteral("в редакторе несколько терминалов")))
                << c.name << "\n"
                << describe(result);
        } else {
            EXPECT_TRUE(delivered(result)) << c.name << "\n" << describe(result);
        }
        editor.kill();
        editor.waitForFinished();
        EXPECT_TRUE(waitGone(window)) << c.name;
    }
}

} // namespace

} // namespace AgentPlaceTerminalsSuite
