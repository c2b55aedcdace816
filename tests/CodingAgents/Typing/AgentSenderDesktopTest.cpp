#include "Platform/Linux/ProcProcessTable.h"
#include "Platform/Linux/QtClipboard.h"
#include "Platform/XTest/XTestDesktopInput.h"
#include "Platform/XTest/XTestPasteKeystrokePoster.h"
#include "Services/CodingAgents/Typing/AgentSender.h"
#include "Services/Paste/ClipboardTurns.h"

#include "PrivateWindowManager.h"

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

// A text sent to a coding agent that runs in a real xterm under a real window manager, while
// another window has the focus: it arrives in the agent's input, and the user's clipboard text is
// back afterwards; and the clipboard entry of a send is marked for clipboard managers.
namespace AgentSenderDesktopSuite {

namespace {

constexpr int kCeilingMs = 15000;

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
};

TEST_F(AgentSenderDesktopTest, TheTextReachesTheAgentInXtermAndTheUsersClipboardComesBack)
{
    PrivateWindowManager windowManager;
    const QString failure = windowManager.start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    // The "agent": a program named like a coding agent that writes its input into a file.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath(QStringLiteral("web-shop"));
    ASSERT_TRUE(QDir().mkpath(project));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
    const QString agent = dir.filePath(QStringLiteral("bin/claude"));
    QFile script(agent);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ncat > \"$1\"\n");
    script.close();
    ASSERT_TRUE(
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString received = dir.filePath(QStringLiteral("received"));

    // xterm pastes the clipboard on Ctrl+Shift+V, as desktop terminals do.
    QProcess terminal;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    terminal.setProcessEnvironment(environment);
    terminal.setWorkingDirectory(project);
    terminal.start(
        QStringLiteral("xterm"),
        {QStringLiteral("-u8"), QStringLiteral("-T"), QStringLiteral("claude — web-shop"),
         QStringLiteral("-xrm"),
         QStringLiteral("XTerm*VT100.translations: #override Ctrl Shift <Key>V: insert-selection(CLIPBOARD)"),
         QStringLiteral("-e"), agent, received});
    ASSERT_TRUE(terminal.waitForStarted());

    ProcProcessTable processes;
    XTestDesktopInput desktop;
    QtClipboard clipboard;
    XTestPasteKeystrokePoster poster;
    ClipboardTurns turns;
    AgentSender sender(AgentSender::Platform{processes, desktop, clipboard, poster, turns,
                                             QCoreApplication::applicationPid()},
                       AgentSender::Timing{});
    std::optional<AgentSender::HostApp> host;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (host = sender.hostApp(project)).has_value(); }, kCeilingMs));
    EXPECT_EQ(host->processId, terminal.processId());

    // The user works in another window and has a text of their own on the clipboard.
    QLineEdit notes;
    notes.setWindowTitle(QStringLiteral("notes"));
    notes.resize(400, 40);
    notes.show();
    notes.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&notes, kCeilingMs));
    clipboard.setText(QStringLiteral("мой буфер"));

    sender.focus(project);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sender.isActive(*host); }, kCeilingMs));
    QCoro::waitFor(sender.send(QStringLiteral("echo привет агенту"), host, true));

    QFile output(received);
    QByteArray typed;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (output.open(QIODevice::ReadOnly)) {
                typed = output.readAll();
                output.close();
            }
            return typed.endsWith('\n');
        },
        kCeilingMs))
        << typed.toStdString();
    EXPECT_EQ(QString::fromUtf8(typed), QStringLiteral("echo привет агенту\n"));
    EXPECT_TRUE(notes.text().isEmpty());
    EXPECT_EQ(clipboard.text(), QStringLiteral("мой буфер"));

    terminal.kill();
    terminal.waitForFinished();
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

} // namespace

} // namespace AgentSenderDesktopSuite
