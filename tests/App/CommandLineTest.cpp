/*
 * Checks what is answered before the application starts (help, version or a refusal without a
 * graphical session) and which X display Qt would open. Two tests run tables of arguments and
 * environments directly against CommandLine, with no process started. The last one starts the
 * built executable on displays that cannot be opened and reads its exit code and error output. To
 * set that up it probes X sockets and briefly changes XAUTHORITY in the test process itself.
 */
#include "App/CommandLine.h"
#include "App/DesktopAssembly.h"
#include "Platform/X11/X11Connection.h"

#include "BuildTreePath.h"
#include "PrivateFolders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Starts from an empty environment, so nothing set where the test runs reaches a row. The split is
// at the first '=' only: "DISPLAY=" gives a variable that is set but empty.
QProcessEnvironment environmentOf(const QStringList& assignments)
{
    QProcessEnvironment environment;
    for (const QString& assignment : assignments) {
        environment.insert(assignment.section(QLatin1Char('='), 0, 0),
                           assignment.section(QLatin1Char('='), 1));
    }
    return environment;
}

} // namespace

TEST(CommandLineTest, AnswersHelpAndVersionWithoutADisplayAndStartsOnlyInAGraphicalSession)
{
    enum class Expect
    {
        Start,
        Help,
        Version,
        NoSession
    };
    // An empty DISPLAY counts as none, and a URL argument does not stand in for a session. Help
    // and version are answered with or without a session, and --version is found behind a URL too.
    const struct
    {
        QStringList arguments;
        QStringList environment;
        Expect expected;
    } cases[] = {
        {{"kestro"}, {"DISPLAY=:0"}, Expect::Start},
        {{"kestro"}, {"WAYLAND_DISPLAY=wayland-0"}, Expect::Start},
        {{"kestro", "kestro://oauth/callback?code=x"}, {"DISPLAY=:1"}, Expect::Start},
        {{"kestro"}, {"QT_QPA_PLATFORM=offscreen"}, Expect::Start},
        {{"kestro", "-platform", "offscreen"}, {}, Expect::Start},
        {{"kestro", "-display", ":99"}, {}, Expect::Start},
        {{"kestro", "--display", ":99", "kestro://oauth/callback?code=x"}, {}, Expect::Start},
        {{"kestro"}, {}, Expect::NoSession},
        {{"kestro"}, {"DISPLAY=", "WAYLAND_DISPLAY="}, Expect::NoSession},
        {{"kestro", "kestro://oauth/callback?code=x"}, {"XDG_SESSION_TYPE=tty"}, Expect::NoSession},
        {{"kestro", "--help"}, {}, Expect::Help},
        {{"kestro", "-h"}, {"DISPLAY=:0"}, Expect::Help},
        {{"kestro", "--version"}, {}, Expect::Version},
        {{"kestro", "kestro://m/abc", "--version"}, {"WAYLAND_DISPLAY=wayland-0"}, Expect::Version},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE((item.arguments.join(' ') + " | " + item.environment.join(' ')).toStdString());
        const QProcessEnvironment environment = environmentOf(item.environment);
        // No value means that the start goes on. The session check gets the same environment as
        // the answer.
        const auto answer =
            CommandLine::answerBeforeStart(item.arguments, environment, QStringLiteral("1.4.0"),
                                           DesktopAssembly::missingGraphicalSession(environment));
        switch (item.expected) {
        case Expect::Start:
            EXPECT_FALSE(answer.has_value());
            break;
        case Expect::Help:
            // ASSERT rather than EXPECT, because the next lines dereference the answer.
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(answer->exitCode, 0);
            EXPECT_FALSE(answer->toStandardError);
            EXPECT_TRUE(answer->text.startsWith(QStringLiteral("Usage: kestro [URL...]\n")));
            EXPECT_TRUE(answer->text.contains(QStringLiteral("--version")));
            break;
        case Expect::Version:
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(answer->exitCode, 0);
            EXPECT_EQ(answer->text, QStringLiteral("Kestro 1.4.0\n"));
            break;
        case Expect::NoSession:
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(answer->exitCode, 1);
            EXPECT_TRUE(answer->toStandardError);
            EXPECT_TRUE(answer->text.contains(QStringLiteral("no graphical session")));
            break;
        }
    }
}

TEST(CommandLineTest, NamesTheXDisplayQtIsToOpen)
{
    const struct
    {
        QStringList arguments;
        QStringList environment;
        // Without a value when Qt would not use X. The command line beats the environment:
        // -platform xcb with -display :5 gives :5 although QT_QPA_PLATFORM says offscreen. With
        // only WAYLAND_DISPLAY set, -display does not choose X, but a DISPLAY beside it does.
        std::optional<QString> display;
    } cases[] = {
        {{"kestro"}, {"DISPLAY=:0"}, ":0"},
        {{"kestro", "-display", ":77"}, {"DISPLAY=:0"}, ":77"},
        {{"kestro", "--display", ":77"}, {}, ":77"},
        {{"kestro", "-display", ":77"}, {"QT_QPA_PLATFORM=xcb"}, ":77"},
        {{"kestro", "-platform", "xcb", "-display", ":5"}, {"QT_QPA_PLATFORM=offscreen"}, ":5"},
        {{"kestro"}, {"DISPLAY=:0", "QT_QPA_PLATFORM=xcb:nograb;offscreen"}, ":0"},
        {{"kestro"}, {"DISPLAY=:0", "QT_QPA_PLATFORM=offscreen"}, std::nullopt},
        {{"kestro", "-platform", "offscreen", "-display", ":77"}, {}, std::nullopt},
        {{"kestro", "-display", ":77"}, {"WAYLAND_DISPLAY=wayland-0"}, std::nullopt},
        {{"kestro"}, {"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:1"}, ":1"},
        {{"kestro"}, {}, std::nullopt},
        {{"kestro", "-display"}, {}, std::nullopt},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE((item.arguments.join(' ') + " | " + item.environment.join(' ')).toStdString());
        EXPECT_EQ(CommandLine::x11Display(item.arguments, environmentOf(item.environment)), item.display);
    }
}

// The real executable, on a display that does not open, says so and exits as it does without a
// graphical session, instead of Qt's abort.
TEST(CommandLineTest, AnXDisplayThatDoesNotOpenIsRefusedInWords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment base = withPrivateFolders(QProcessEnvironment::systemEnvironment(), dir);
    // Either variable, left over from the session running the test, could turn the child away from
    // X, and the refusal would not appear.
    base.remove(QStringLiteral("QT_QPA_PLATFORM"));
    base.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // A display number no X server of this machine listens on.
    int free = 77;
    // A local server for display N has its socket at XN in this folder. If X77 and X78 exist, the
    // loop ends at 79 and the display is ":79".
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(free))) {
        ++free;
    }
    const QString unserved = QStringLiteral(":%1").arg(free);
    struct Case
    {
        const char* name;
        QStringList arguments;
        QStringList environment;
        QString display;
    };
    std::vector<Case> cases = {
        {"-display without a server", {QStringLiteral("-display"), unserved}, {}, unserved},
        {"DISPLAY without a server", {}, {QStringLiteral("DISPLAY=") + unserved}, unserved},
        {"xcb chosen, -display without a server",
         {QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--display"), unserved},
         {},
         unserved},
    };
    // The test's own display, where its server lets in only the holders of its cookie, without it.
    const QString display = base.value(QStringLiteral("DISPLAY"));
    const QString noCookie = dir.filePath(QStringLiteral("empty-xauthority"));
    QFile empty(noCookie);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    const QByteArray authority = qgetenv("XAUTHORITY");
    // qgetenv gives an empty array for an unset variable and for an empty one, so this flag keeps
    // the two apart for the restore.
    const bool hadAuthority = qEnvironmentVariableIsSet("XAUTHORITY");
    // Xlib finds the cookie file through the environment of the calling process, so the probe
    // needs this process's own variable changed.
    qputenv("XAUTHORITY", noCookie.toLocal8Bit());
    const bool opensWithoutCookie = X11Connection::canOpen(display.toLocal8Bit());
    // Must come before the next canOpen, which has to see the real cookie file.
    hadAuthority ? qputenv("XAUTHORITY", authority) : qunsetenv("XAUTHORITY");
    // The row is added only where the cookie decides. A server that lets everyone in would open
    // for the child as well, and nothing would be refused.
    if (!display.isEmpty() && X11Connection::canOpen(display.toLocal8Bit()) && !opensWithoutCookie) {
        cases.push_back(
            {"DISPLAY without its authorisation", {}, {QStringLiteral("XAUTHORITY=") + noCookie}, display});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each row, so that one row's DISPLAY or XAUTHORITY does not reach the
        // next.
        QProcessEnvironment environment = base;
        for (const QString& assignment : c.environment) {
            environment.insert(assignment.section(QLatin1Char('='), 0, 0),
                               assignment.section(QLatin1Char('='), 1));
        }
        QProcess kestro;
        kestro.setProcessEnvironment(environment);
        kestro.start(buildTreePath(KESTRO_EXECUTABLE), c.arguments);
        ASSERT_TRUE(kestro.waitForFinished(30000));
        const QByteArray errors = kestro.readAllStandardError();
        // An abort ends the process by a signal, which QProcess reports as CrashExit, so this
        // tells a worded refusal from a crash.
        EXPECT_EQ(kestro.exitStatus(), QProcess::NormalExit) << errors.constData();
        EXPECT_EQ(kestro.exitCode(), 1) << errors.constData();
        EXPECT_TRUE(errors.contains("kestro: the X display " + c.display.toUtf8() + " cannot be opened"))
            << errors.constData();
    }
}
