#include "Services/UIActuation/UIActuator.h"

#include "BuildTreePath.h"
#include "ChildProcessReaper.h"
#include "DesktopKind.h"
#include "EndToEndSession.h"
#include "Platform/Atspi/AtspiAccessibility.h"
#include "Platform/X11/X11InputGrabs.h"
#include "Platform/XTest/XTestDesktopInput.h"
#include "X11Desktop.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <memory>

// The companion's view of the windows on each desktop a user may have, with no Kestro running: the
// actuator of the test process itself looks at them. A Tk window, which names no process of its
// own, is observed under its class name and takes the text typed into it; the panels and the
// desktop itself (windows of the dock and desktop types) are never the observed application, never
// the window focus_window picks, never listed and never closed by a name quit_app matches loosely.
// A namespace of its own: this file shares a batch with the folder's other suites.
namespace DesktopWindows {

namespace {

using namespace std::chrono_literals;

constexpr int kCeilingMs = 30000;
// How long a window manager is given to make a panel or the desktop the active window, where it
// does that at all.
constexpr int kPartActivationMs = 3000;
const auto kTkTitle = QStringLiteral("Kestro Tk field");
// Tk's class name is its application name with the first letter in capitals.
const auto kTkName = QStringLiteral("kestro-tk-field");
const auto kTkClass = QStringLiteral("Kestro-tk-field");

class DesktopWindowsTest : public ::testing::TestWithParam<Desktop>
{
protected:
    void SetUp() override
    {
        if (const QString missing = EndToEndSession::missingPart(); !missing.isEmpty()) {
            GTEST_SKIP() << missing.toStdString();
        }
        for (const QString& program :
             {missingProgram(GetParam()), wish().isEmpty() ? QStringLiteral("wish") : QString()}) {
            if (!program.isEmpty()) {
                GTEST_SKIP() << "needs " << program.toStdString() << " (scripts/setup-deps)";
            }
        }
        if (!shared) {
            shared = std::make_unique<SharedDesktop>();
            shared->session = makeDesktop(GetParam());
            shared->error = shared->session->start();
        }
        ASSERT_TRUE(shared->reaper.isActive());
        ASSERT_TRUE(shared->error.isEmpty()) << shared->error.toStdString() << "\n" << desktopOutput();
        ASSERT_TRUE(shared->session->exitedPrograms().isEmpty())
            << "the desktop lost " << shared->session->exitedPrograms().toStdString() << "\n"
            << desktopOutput();
        tk.start(wish(), {buildTreePath(KESTRO_TK_FIXTURE), QStringLiteral("-name"), kTkName});
        ASSERT_TRUE(tk.waitForStarted());
        ASSERT_TRUE(waitForLine("ready")) << tk.readAllStandardError().toStdString();
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return x.managedWindowTitled(kTkTitle).has_value(); }, kCeilingMs))
            << "the window manager did not manage the Tk window";
        tkWindow = x.managedWindowTitled(kTkTitle)->id;
    }

    void TearDown() override
    {
        if (HasFailure() && shared) {
            std::cerr << "--- desktop output ---\n" << desktopOutput() << "--- end ---\n";
        }
        blocker.reset();
        if (tk.state() != QProcess::NotRunning) {
            tk.kill();
            tk.waitForFinished();
        }
    }

    static void TearDownTestSuite() { shared.reset(); }

    static std::string desktopOutput() { return shared->session->output().toStdString(); }

    static QString wish() { return QStandardPaths::findExecutable(QStringLiteral("wish")); }

    bool waitForLine(const QByteArray& line)
    {
        return QTest::qWaitFor(
                   [&] {
                       output += tk.readAllStandardOutput();
                       return output.contains(line + '\n') || tk.state() == QProcess::NotRunning;
                   },
                   kCeilingMs) &&
               output.contains(line + '\n');
    }

    bool activate(quint64 window, int ceilingMs = kCeilingMs)
    {
        x.requestActivation(window);
        return QTest::qWaitFor([&] { return x.activeWindow() == window; }, ceilingMs);
    }

    UIActionResult act(const QString& name, const QJsonObject& params = {})
    {
        return QCoro::waitFor(actuator.run(name, params));
    }

    // A window of this process in front of the others, holding the keyboard focus: the actuator
    // never takes its own application for the one it acts in.
    void putOwnWindowInFront()
    {
        blocker = std::make_unique<QLineEdit>();
        blocker->setWindowTitle(QStringLiteral("In front"));
        blocker->resize(300, 80);
        blocker->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(blocker.get()));
        ASSERT_TRUE(activate(blocker->winId())) << "the window manager did not activate the test's window";
    }

    static UIActuator::Timing timing()
    {
        UIActuator::Timing fast;
        fast.afterAction = 50ms;
        return fast;
    }

    // The desktop both cases run on, started by the first of them: a desktop's start cost each
    // case some seconds. Each desktop is a suite of its own, whose cases run one after the other;
    // the session ends with the suite, before the reaper that ends whatever its programs left.
    struct SharedDesktop
    {
        ChildProcessReaper reaper;
        std::unique_ptr<DesktopSession> session;
        QString error;
    };
    static inline std::unique_ptr<SharedDesktop> shared;

    QProcess tk;
    QByteArray output;
    quint64 tkWindow = 0;
    std::unique_ptr<QLineEdit> blocker;
    X11Desktop x;
    AtspiAccessibility accessibility;
    XTestDesktopInput input;
    X11InputGrabs grabs{true};
    UIActuator actuator{accessibility,
                        input,
                        grabs,
                        [](const QString& text) { return text; },
                        QCoreApplication::applicationPid(),
                        timing()};
};

TEST_P(DesktopWindowsTest, AWindowThatNamesNoProcessIsObservedAndTypedInto)
{
    ASSERT_TRUE(activate(tkWindow)) << "the window manager did not activate the Tk window";
    const UIObservation observation = QCoro::waitFor(actuator.observe());
    EXPECT_EQ(observation.app.toStdString(), kTkClass.toStdString());
    EXPECT_EQ(observation.pid, tk.processId());

    // The keys go to the Tk window, brought to the front first.
    ASSERT_NO_FATAL_FAILURE(putOwnWindowInFront());
    const UIActionResult typed = act(QStringLiteral("type_text"), {{QStringLiteral("text"), "hello 42"}});
    EXPECT_TRUE(typed.ok) << typed.error.toStdString() << " " << typed.detail.toStdString();
    EXPECT_EQ(typed.detail.toStdString(), "8 симв.");
    EXPECT_TRUE(waitForLine("text hello 42")) << output.toStdString();
    EXPECT_TRUE(blocker->text().isEmpty()) << blocker->text().toStdString();
}

TEST_P(DesktopWindowsTest, PanelsAndTheDesktopAreNoApplications)
{
    const QList<X11Desktop::Managed> parts = x.desktopParts();
    // GNOME Shell draws its panel itself, with no window of its own; Xfce's and Plasma's are
    // windows of their programs.
    if (GetParam() != Desktop::Gnome) {
        ASSERT_FALSE(parts.isEmpty()) << "the desktop shows no panel";
    }
    ASSERT_TRUE(activate(tkWindow)) << "the window manager did not activate the Tk window";

    const UIActionResult listed = act(QStringLiteral("list_windows"));
    ASSERT_TRUE(listed.ok);
    QStringList apps;
    for (const QJsonValue& window : listed.data.value(QLatin1String("windows")).toArray()) {
        apps.append(window.toObject().value(QLatin1String("app")).toString());
    }
    EXPECT_TRUE(apps.contains(kTkClass)) << apps.join(u',').toStdString();

    for (const X11Desktop::Managed& part : parts) {
        SCOPED_TRACE(part.className.toStdString() + " \"" + part.title.toStdString() + "\"");
        EXPECT_FALSE(apps.contains(part.className)) << apps.join(u',').toStdString();
        for (const QString& name : {part.className, part.className.left(5).toLower()}) {
            const UIActionResult quit = act(QStringLiteral("quit_app"), {{QStringLiteral("app"), name}});
            EXPECT_FALSE(quit.ok) << name.toStdString();
            EXPECT_EQ(quit.error.toStdString(), "NOT_FOUND") << name.toStdString();
        }
    }

    // With no title and no application named, the first window of an application.
    const UIActionResult focused = act(QStringLiteral("focus_window"));
    EXPECT_TRUE(focused.ok) << focused.error.toStdString();
    EXPECT_TRUE(focused.detail.startsWith(kTkClass)) << focused.detail.toStdString();

    // A panel or the desktop made active (where the window manager lets it be) is not what the
    // companion looks at: the application's window behind it is.
    for (const X11Desktop::Managed& part : parts) {
        if (!activate(part.id, kPartActivationMs)) {
            continue;
        }
        SCOPED_TRACE(part.className.toStdString() + " active");
        const UIObservation observation = QCoro::waitFor(actuator.observe());
        EXPECT_EQ(observation.app.toStdString(), kTkClass.toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Xfce, DesktopWindowsTest, ::testing::Values(Desktop::Xfce), caseName);
INSTANTIATE_TEST_SUITE_P(GnomeShell, DesktopWindowsTest, ::testing::Values(Desktop::Gnome), caseName);
INSTANTIATE_TEST_SUITE_P(KdePlasma, DesktopWindowsTest, ::testing::Values(Desktop::Plasma), caseName);

} // namespace

} // namespace DesktopWindows
