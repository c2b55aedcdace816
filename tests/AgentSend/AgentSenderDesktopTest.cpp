#include "Platform/Linux/ProcProcessTable.h"
#include "Platform/Linux/QtClipboard.h"
#include "Platform/XTest/XTestDesktopInput.h"
#include "Platform/XTest/XTestPasteKeystrokePoster.h"
#include "Services/CodingAgents/AgentSender.h"
#include "Services/Paste/ClipboardTurns.h"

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

// Last: Xlib's macros (None, Bool, True, ...) must not reach the headers above.
#include <X11/Xlib.h>

// A text sent to a coding agent that runs in a real xterm under a real window manager, while
// another window has the focus: it arrives in the agent's input, and the user's clipboard text is
// back afterwards; and the clipboard entry of a send is marked for clipboard managers.
namespace AgentSenderDesktopSuite {

namespace {

constexpr int kCeilingMs = 15000;

bool windowManagerRuns()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display),
                                          XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
                                          False, AnyPropertyType, &type, &format, &count, &left, &data);
    const bool found = status == Success && count > 0;
    if (data) {
        XFree(data);
    }
    XCloseDisplay(display);
    return found;
}

// The root window's properties, by atom.
QList<Atom> rootProperties(Display* display)
{
    int count = 0;
    Atom* atoms = XListProperties(display, DefaultRootWindow(display), &count);
    QList<Atom> properties(atoms, atoms + count);
    if (atoms) {
        XFree(atoms);
    }
    return properties;
}

// xfwm4 on the test's display, with its settings daemon on a session bus of its own, so that
// nothing it starts outlives the test or meets another test's desktop. A window manager leaves its
// properties on the root window when it goes (toolkits would go on asking it to activate their
// windows): they are taken away again, and the display is as bare as before.
class PrivateWindowManager
{
public:
    ~PrivateWindowManager()
    {
        for (QProcess* process : {&m_windowManager, &m_bus}) {
            process->kill();
            process->waitForFinished();
        }
        Display* display = XOpenDisplay(nullptr);
        if (!display) {
            return;
        }
        for (const Atom property : rootProperties(display)) {
            if (!m_bareRoot.contains(property)) {
                XDeleteProperty(display, DefaultRootWindow(display), property);
            }
        }
        XCloseDisplay(display);
    }

    QString start()
    {
        Display* display = XOpenDisplay(nullptr);
        if (!display) {
            return QStringLiteral("no X display");
        }
        m_bareRoot = rootProperties(display);
        XCloseDisplay(display);
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                    QStringLiteral("--print-address=1")});
        if (!m_bus.waitForStarted() || !m_bus.waitForReadyRead(kCeilingMs)) {
            return QStringLiteral("no private session bus");
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QString::fromUtf8(m_bus.readLine()).trimmed());
        m_windowManager.setProcessEnvironment(environment);
        m_windowManager.setProcessChannelMode(QProcess::MergedChannels);
        m_windowManager.start(QStringLiteral("xfwm4"),
                              {QStringLiteral("--compositor=off"), QStringLiteral("--sm-client-disable")});
        if (!QTest::qWaitFor(windowManagerRuns, kCeilingMs)) {
            return QStringLiteral("xfwm4 did not come up: ") + QString::fromUtf8(m_windowManager.readAll());
        }
        return {};
    }

private:
    QList<Atom> m_bareRoot;
    QProcess m_bus;
    QProcess m_windowManager;
};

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
