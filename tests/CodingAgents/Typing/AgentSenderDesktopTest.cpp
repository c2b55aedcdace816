#include "Platform/Linux/ProcProcessTable.h"
#include "Platform/Linux/QtClipboard.h"
#include "Platform/X11/X11InputGrabs.h"
#include "Platform/XTest/XTestDesktopInput.h"
#include "Platform/XTest/XTestPasteKeystrokePoster.h"
#include "Services/CodingAgents/Typing/AgentSender.h"
#include "Services/Paste/ClipboardTurns.h"

#include "BuildTreePath.h"
#include "DesktopKind.h"
#include "GrabbingWindow.h"
#include "PrivateWindowManager.h"
#include "TerminalDesktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

// A text sent to a coding agent that runs in a real xterm under a real window manager, while
// another window has the focus: it arrives in the agent's input, and the user's clipboard text is
// back afterwards; in a terminal that keeps two windows in one process it reaches the agent's
// window alone; and the clipboard entry of a send is marked for clipboard managers.
namespace AgentSenderDesktopSuite {

namespace {

constexpr int kCeilingMs = 15000;
// How long a window manager may take to give a newly mapped window the focus.
constexpr int kFocusOnMapMs = 3000;

QString missingProgram()
{
    for (const char* program : {"xfwm4", "xterm", "dbus-daemon", "xclip"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
            return QString::fromLatin1(program);
        }
    }
    return {};
}

// The clipboard as another X client reads it, in the given format.
QByteArray readClipboard(const QString& format)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-o"), QStringLiteral("-t"), format});
    // This process serves the selection from its event loop while xclip asks for it.
    if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, kCeilingMs)) {
        xclip.kill();
        xclip.waitForFinished();
    }
    return xclip.readAllStandardOutput();
}

// Writes an executable script.
bool writeScript(const QString& path, const QByteArray& body)
{
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly) || script.write(body) != body.size()) {
        return false;
    }
    script.close();
    return script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The session's own process table, input, grabs, clipboard and paste chord (a step after each
// chord may be set on `poster`), and a sender over them.
struct RealSending
{
    ProcProcessTable processes;
    XTestDesktopInput desktop;
    X11InputGrabs grabs{true};
    QtClipboard clipboard;
    XTestPasteKeystrokePoster chord;
    PasteAndThen poster{chord};
    ClipboardTurns turns;
    AgentSender sender{AgentSender::Platform{processes, desktop, grabs, clipboard, poster, turns,
                                             QCoreApplication::applicationPid()},
                       AgentSender::Timing{}};
};

class AgentSenderDesktopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "needs an X11 display (run under xvfb-run)";
        }
        if (const QString program = missingProgram(); !program.isEmpty()) {
            GTEST_SKIP() << "needs " << program.toStdString();
        }
    }

    // The "agent": a program named like a coding agent in a real xterm under a real window manager,
    // that writes the lines it reads into `received`. xterm pastes the clipboard on Ctrl+Shift+V, as
    // desktop terminals do.
    void startAgentInXterm()
    {
        const QString failure = windowManager.start();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        ASSERT_TRUE(dir.isValid());
        project = dir.filePath(QStringLiteral("web-shop"));
        ASSERT_TRUE(QDir().mkpath(project));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
        const QString agent = dir.filePath(QStringLiteral("bin/claude"));
        ASSERT_TRUE(writeScript(agent, "#!/bin/sh\ncat > \"$1\"\n"));
        received = dir.filePath(QStringLiteral("received"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        terminal.setProcessEnvironment(environment);
        terminal.setWorkingDirectory(project);
        terminal.start(
            QStringLiteral("xterm"),
            {QStringLiteral("-u8"), QStringLiteral("-T"), QStringLiteral("claude — web-shop"),
             QStringLiteral("-xrm"),
             QStringLiteral(
                 "XTerm*VT100.translations: #override Ctrl Shift <Key>V: insert-selection(CLIPBOARD)"),
             QStringLiteral("-e"), agent, received});
        ASSERT_TRUE(terminal.waitForStarted());
    }

    void TearDown() override
    {
        if (terminal.state() != QProcess::NotRunning) {
            terminal.kill();
            terminal.waitForFinished();
        }
    }

    // What the agent has read so far, once it ends with a line's end; empty until then.
    QByteArray receivedLines()
    {
        QFile output(received);
        QByteArray typed;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                if (output.open(QIODevice::ReadOnly)) {
                    typed = output.readAll();
                    output.close();
                }
                return typed.endsWith('\n');
            },
            kCeilingMs));
        return typed;
    }

    // The agent's host, once the process table shows it.
    std::optional<AgentSender::HostApp> agentHost()
    {
        std::optional<AgentSender::HostApp> host;
        static_cast<void>(
            QTest::qWaitFor([&] { return (host = real.sender.hostApp(project)).has_value(); }, kCeilingMs));
        return host;
    }

    // Brings the agent's window to the front as the sender does; true once it holds the keyboard.
    // xterm names the window of its text area to the agent (WINDOWID): its window holds it.
    bool agentInFront(const AgentSender::HostApp& host)
    {
        const AgentPlaces::Located place = QCoro::waitFor(real.sender.place(host));
        if (!place) {
            return false;
        }
        QCoro::waitFor(real.sender.focus(project));
        return QTest::qWaitFor(
            [&] {
                return real.desktop.activeProcess() == host.processId &&
                       real.desktop.activeWindow() == place->window;
            },
            kCeilingMs);
    }

    PrivateWindowManager windowManager;
    QTemporaryDir dir;
    QString project;
    QString received;
    QProcess terminal;
    RealSending real;
};

TEST_F(AgentSenderDesktopTest, TheTextReachesTheAgentInXtermAndTheUsersClipboardComesBack)
{
    startAgentInXterm();
    QtClipboard& clipboard = real.clipboard;
    const std::optional<AgentSender::HostApp> host = agentHost();
    ASSERT_TRUE(host);
    EXPECT_EQ(host->processId, terminal.processId());

    // The user works in another window and has a text of their own on the clipboard.
    QLineEdit notes;
    notes.setWindowTitle(QStringLiteral("notes"));
    notes.resize(400, 40);
    notes.show();
    notes.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&notes, kCeilingMs));
    clipboard.setText(QStringLiteral("мой буфер"));

    ASSERT_TRUE(agentInFront(*host));
    QCoro::waitFor(real.sender.send(QStringLiteral("echo привет агенту"), host, true));

    EXPECT_EQ(QString::fromUtf8(receivedLines()), QStringLiteral("echo привет агенту\n"));
    EXPECT_TRUE(notes.text().isEmpty());
    EXPECT_EQ(clipboard.text(), QStringLiteral("мой буфер"));
}

// Another program's override-redirect window takes the keyboard's grab while the agent's window is
// in front, before the paste and then after it: nothing is pasted, then no Return is pressed, the
// send says the keyboard is held, and the grabbing program gets neither the paste chord nor the
// Return; the agent's prompt keeps exactly the text pasted before the grab.
TEST_F(AgentSenderDesktopTest, AGrabbingWindowOfAnotherProgramGetsNeitherThePasteNorTheReturn)
{
    using Delivery = AgentSender::Delivery;
    startAgentInXterm();
    PasteAndThen& poster = real.poster;
    AgentSender& sender = real.sender;
    const std::optional<AgentSender::HostApp> host = agentHost();
    ASSERT_TRUE(host);
    ASSERT_TRUE(agentInFront(*host));

    GrabbingWindow grabber(buildTreePath(KESTRO_TEST_GRABBER));
    const struct
    {
        const char* name;
        QString text;
        // The grab comes once the paste chord went; else before the send.
        bool afterPaste;
        Delivery delivery;
    } cases[] = {
        {"a grab before the paste", QStringLiteral("touch MARKER-before"), false, Delivery::NotInFront},
        {"a grab before the Return", QStringLiteral("echo после вставки"), true,
         Delivery::PastedWithoutReturn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        poster.then = nullptr;
        if (c.afterPaste) {
            poster.then = [&] { ASSERT_TRUE(grabber.start(kCeilingMs)); };
        } else {
            ASSERT_TRUE(grabber.start(kCeilingMs));
        }
        const AgentSender::Sent sent = QCoro::waitFor(sender.send(c.text, host, true));
        EXPECT_EQ(sent.delivery, c.delivery);
        EXPECT_EQ(sent.refusal, std::optional(AgentRefusal::KeyboardHeld));
        EXPECT_EQ(grabber.end(), QByteArray()) << "the other program got keys";
    }
    poster.then = nullptr;
    // The Return the send held back, pressed by the user: the agent reads the text pasted before
    // the grab, and nothing of the send refused before its paste.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return real.grabs.keyboard() == InputGrabs::Holder::Nobody; }, kCeilingMs));
    real.desktop.pressKeys({}, 0xff0d);
    EXPECT_EQ(QString::fromUtf8(receivedLines()), QStringLiteral("echo после вставки\n"));
}

TEST_F(AgentSenderDesktopTest, TransientTextAsksClipboardManagersNotToKeepIt)
{
    QtClipboard clipboard;
    clipboard.setTransientText(QStringLiteral("пароль от базы"));
    EXPECT_EQ(readClipboard(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
    EXPECT_EQ(QString::fromUtf8(readClipboard(QStringLiteral("UTF8_STRING"))),
              QStringLiteral("пароль от базы"));

    clipboard.setText(QStringLiteral("обычный текст"));
    EXPECT_TRUE(readClipboard(QStringLiteral("x-kde-passwordManagerHint")).isEmpty());
}

// The desktops whose terminals keep their windows in one process, each with its own window manager
// deciding which window is in front (xfwm4, GNOME Shell, KWin), in X11 mode.
class TerminalWindowsTest : public ::testing::TestWithParam<Desktop>
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "needs an X11 display (run under xvfb-run)";
        }
        const QString program = ::missingProgram(GetParam());
        if (!program.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) {
            GTEST_SKIP() << "needs " << (program.isEmpty() ? "python3" : program.toStdString());
        }
        desktop = makeDesktop(GetParam());
        const QString error = desktop->start();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString() << "\n" << desktop->output().toStdString();
    }

    void TearDown() override
    {
        if (HasFailure() && desktop) {
            std::cerr << "--- desktop output ---\n" << desktop->output().toStdString() << "--- end ---\n";
        }
        desktop.reset();
    }

    std::unique_ptr<DesktopSession> desktop;
};

// GNOME Terminal, Konsole and xfce4-terminal run all their windows in one process: the agent's
// window is the one its terminal names to it (WINDOWID), whatever the titles say, it must be in
// front (not merely its process) before the paste and before Return, and of two windows the
// terminal names neither of, neither is typed into.
TEST_P(TerminalWindowsTest, ATerminalOfTwoWindowsGetsTheTextInTheAgentsWindowOnly)
{
    using Delivery = AgentSender::Delivery;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath(QStringLiteral("web-shop"));
    ASSERT_TRUE(QDir().mkpath(project));
    const QString agent = dir.filePath(QStringLiteral("claude"));
    ASSERT_TRUE(writeScript(agent, "#!/bin/sh\nsleep 600\n"));
    const QString sent = QStringLiteral("git status и тесты");

    struct Case
    {
        const char* name;
        QString agentTitle;
        QString shellTitle;
        // The window in front before the send: the agent's, else the shell's.
        bool agentInFront;
        // The shell window takes the focus once the paste chord is posted.
        bool shellTakesFocus;
        // The terminal names the agent's window to it.
        bool namesWindow;
        Delivery delivery;
        QString agentWindow;
        QString shellWindow;
    };
    const QString nothing = QStringLiteral("typed= sent=");
    const QString agentTitle = QStringLiteral("✳ Claude Code");
    const QString shellTitle = QStringLiteral("user@host: ~/src/web-shop");
    const QList<Case> cases{
        {"the shell window of the same project in front", agentTitle, shellTitle, false, false, true,
         Delivery::Done, QStringLiteral("typed= sent=") + sent, nothing},
        {"the shell window takes the focus before Return", agentTitle, shellTitle, true, true, true,
         Delivery::PastedWithoutReturn, QStringLiteral("typed=") + sent + QStringLiteral(" sent="), nothing},
        {"two windows, the terminal names neither", agentTitle, shellTitle, false, false, false,
         Delivery::NoWindow, nothing, nothing},
    };
    for (const Case& c : cases) {
        QProcess terminal;
        terminal.start(QStringLiteral("/usr/bin/python3"),
                       {buildTreePath(KESTRO_TERMINAL_FIXTURE), agent, project, c.agentTitle, c.shellTitle,
                        c.namesWindow ? QStringLiteral("names-window") : QString()});
        ASSERT_TRUE(terminal.waitForStarted()) << c.name;
        QByteArray output;
        const auto lineOf = [&](const QString& title) -> std::optional<QString> {
            output += terminal.readAllStandardOutput();
            for (const QString& line : QString::fromUtf8(output).split(u'\n')) {
                if (line.startsWith(title + QStringLiteral(": "))) {
                    return line.mid(title.size() + 2);
                }
            }
            return std::nullopt;
        };
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                output += terminal.readAllStandardOutput();
                return output.contains("ready\n");
            },
            kCeilingMs))
            << c.name << terminal.readAllStandardError().toStdString();

        RealSending real;
        XTestDesktopInput& desktop = real.desktop;
        QtClipboard& clipboard = real.clipboard;
        PasteAndThen& poster = real.poster;
        AgentSender& sender = real.sender;
        std::optional<AgentSender::HostApp> host;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (host = sender.hostApp(project)).has_value(); }, kCeilingMs))
            << c.name;
        ASSERT_EQ(host->processId, terminal.processId()) << c.name;
        const auto windowTitled = [&](const QString& title) {
            for (const DesktopInput::Window& window : desktop.windows()) {
                if (window.processId == terminal.processId() && window.title == title) {
                    return window.id;
                }
            }
            return 0UL;
        };
        // Both windows are listed under their titles once the window manager has managed them.
        unsigned long agentWindow = 0;
        unsigned long shellWindow = 0;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                agentWindow = windowTitled(c.agentTitle);
                shellWindow = windowTitled(c.shellTitle);
                return agentWindow != 0 && shellWindow != 0;
            },
            kCeilingMs))
            << c.name;
        // The window manager gives each window the focus as it maps it, the shell window (shown last)
        // once both are up; brought forward before that, the agent's window would lose the focus to
        // it again after the check. Where a window manager focuses no new window, the wait runs out
        // its bound and the test goes on.
        static_cast<void>(
            QTest::qWaitFor([&] { return desktop.activeWindow() == shellWindow; }, kFocusOnMapMs));
        ASSERT_TRUE(bringForward(desktop, c.agentInFront ? agentWindow : shellWindow, kCeilingMs)) << c.name;
        // Once the text is in the agent's line, the user clicks into the shell window.
        poster.then = [&] {
            if (!c.shellTakesFocus) {
                return;
            }
            const QByteArray pasted = (c.agentTitle + QStringLiteral(" text ") + sent + u'\n').toUtf8();
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    output += terminal.readAllStandardOutput();
                    return output.contains(pasted);
                },
                kCeilingMs))
                << c.name << ": " << output.toStdString();
            EXPECT_TRUE(bringForward(desktop, shellWindow, kCeilingMs)) << c.name;
        };
        clipboard.setText(QStringLiteral("мой буфер"));

        EXPECT_EQ(QCoro::waitFor(sender.send(sent, host, true)).delivery, c.delivery) << c.name;

        terminal.write("dump\n");
        std::optional<QString> agentLine;
        std::optional<QString> shellLine;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                agentLine = lineOf(c.agentTitle);
                shellLine = lineOf(c.shellTitle);
                return agentLine && shellLine;
            },
            kCeilingMs))
            << c.name;
        EXPECT_EQ(agentLine.value_or(QString()), c.agentWindow)
            << c.name << ": " << agentLine.value_or(QString()).toStdString();
        EXPECT_EQ(shellLine.value_or(QString()), c.shellWindow)
            << c.name << ": " << shellLine.value_or(QString()).toStdString();
        EXPECT_EQ(clipboard.text(), QStringLiteral("мой буфер")) << c.name;

        terminal.closeWriteChannel();
        if (!terminal.waitForFinished(kCeilingMs)) {
            terminal.kill();
            terminal.waitForFinished();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, TerminalWindowsTest,
                         ::testing::Values(Desktop::Xfce, Desktop::Gnome, Desktop::Plasma), caseName);

} // namespace

} // namespace AgentSenderDesktopSuite
