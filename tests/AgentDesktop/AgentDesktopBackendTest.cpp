/*
 * Opens a Qt or GTK fixture window and observes it twice, once through an actuator that reads
 * accessibility directly and once through an actuator that has been handed the agent-desktop back
 * end, then compares element numbers, frames and action results. The bus and the window manager
 * are started once and shared by the tests, while each test owns its window, settings folder and
 * pair of actuators. The action test observes before it acts, because the number it presses comes
 * from that observation. When the desktop cannot be started, the reason is kept and the tests are
 * skipped with it.
 */
#include "AgentDesktopDesk.h"

#include "Platform/AppPaths.h"
#include "Platform/Atspi/AtspiAccessibility.h"
#include "Platform/Process/LinuxChildProcess.h"
#include "Platform/UserDefaults.h"
#include "Platform/X11/X11InputGrabs.h"
#include "Platform/XTest/XTestDesktopInput.h"
#include "Services/DesktopTool/AgentDesktopBackend.h"
#include "Services/DesktopTool/DesktopToolRunner.h"
#include "Services/UIActuation/UIActuator.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

// The desktop tool back end switched on and run against agent-desktop itself, beside the native
// observation of the same real window: the same element numbers for the same elements, and the
// same answers to an action.
namespace AgentDesktopBackendSuite {

namespace {

using namespace std::chrono_literals;
using Toolkit = AgentDesktopDesk::Toolkit;

// Returns its input unchanged. The back end and both actuators are given this same function, so it
// adds no difference between the two paths.
QString sameText(const QString& text)
{
    return text;
}

// The number the text gives the element of this role and label ("[7] Button \"OK\"" → 7).
int numberOf(const QString& tree, const QString& role, const QString& label)
{
    // Role and label are escaped, so punctuation in a label is matched literally. The match is
    // case sensitive, which is why callers pass "Button" for the native tree and "button" for the
    // tool's.
    const QRegularExpression line(
        QStringLiteral("\\[(\\d+)\\] %1 \"%2\"")
            .arg(QRegularExpression::escape(role), QRegularExpression::escape(label)));
    const QRegularExpressionMatch match = line.match(tree);
    // The pattern captures digits only, so -1 cannot be mistaken for an element's number.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

class AgentDesktopBackendTest : public ::testing::TestWithParam<Toolkit>
{
protected:
    static void SetUpTestSuite() { problem = AgentDesktopDesk::startSuite(bus, windowManager); }

    static void TearDownTestSuite()
    {
        // The window manager goes first and the bus last, the reverse of the order in which
        // startSuite brought them up.
        windowManager.reset();
        bus.finish();
    }

    void SetUp() override
    {
        if (!problem.isEmpty()) {
            // GTEST_SKIP returns from SetUp, so no window is opened and the test body does not
            // run.
            GTEST_SKIP() << problem.toStdString();
        }
        const QString failed = desk.open(GetParam(), KESTRO_UI_FIXTURE, KESTRO_GTK_UI_FIXTURE);
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        // The flag goes into this test's own settings, whose file lies in its temporary folder, so
        // it does not carry over to the next test.
        defaults.setValue(QString::fromLatin1(DesktopToolRunner::kEnabledKey), true);
        // Only viaTool gets the back end; native is left without one and serves as the reference.
        viaTool.setOutsideTool(&backend);
    }

    static UIActuator::Timing timing()
    {
        UIActuator::Timing fast;
        fast.afterAction = 50ms;
        return fast;
    }

    // Observes until the window's tree has reached the bus.
    UIObservation observe(UIActuator& actuator, const QString& okLine)
    {
        UIObservation observation;
        // The result of the wait is dropped: after 30 seconds without the line, the last
        // observation is returned as it stands, so callers have to check what is in its tree.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                observation = QCoro::waitFor(actuator.observe(desk.pid()));
                return observation.tree.contains(okLine);
            },
            AgentDesktopDesk::kCeilingMs));
        return observation;
    }

    static inline AccessibilityBusSession bus;
    static inline std::unique_ptr<PrivateWindowManager> windowManager;
    // Empty when the suite came up, otherwise the reason that SetUp reports.
    static inline QString problem;
    // The members from here on are built in this order and destroyed in reverse. The folder must
    // precede the settings that lie in it, the runner must precede the back end that uses it, and
    // the window outlasts the actuators that observe it.
    AgentDesktopDesk desk;
    AtspiAccessibility accessibility;
    XTestDesktopInput input;
    X11InputGrabs grabs{true};
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("Kestro.conf"))};
    LinuxChildProcessLauncher processes;
    DesktopToolRunner runner{processes, defaults, buildTreePath(KESTRO_AGENT_DESKTOP),
                             DesktopToolRunner::Options{}};
    // The pictures' folder the application gives it: agent-desktop writes nowhere else.
    AgentDesktopBackend backend{runner, sameText, AppPaths::temporary() + QStringLiteral("/desktop-tool"),
                                folder.filePath(QStringLiteral("observe")), AgentDesktopBackend::Options{}};
    // Both actuators share the same accessibility, input and grab objects and the same timing, so
    // the outside tool attached in SetUp is what sets them apart.
    UIActuator viaTool{accessibility, input, grabs, sameText, QCoreApplication::applicationPid(), timing()};
    UIActuator native{accessibility, input, grabs, sameText, QCoreApplication::applicationPid(), timing()};
};

std::string toolkitName(const ::testing::TestParamInfo<Toolkit>& info)
{
    // Becomes the end of the test's name in place of an index; GoogleTest accepts only letters,
    // digits and underscores here.
    return info.param == Toolkit::Qt ? "Qt" : "Gtk";
}

TEST_P(AgentDesktopBackendTest, ObservesWithTheNumbersOfTheNativePath)
{
    const UIObservation mine = observe(native, QStringLiteral("Button \"OK\""));
    const UIObservation tool = observe(viaTool, QStringLiteral("button \"OK\""));
    ASSERT_TRUE(tool.tree.contains(QLatin1String("button \"OK\""))) << tool.tree.toStdString();
    EXPECT_FALSE(tool.screenshot.isEmpty());

    for (const auto& [role, label] : {std::pair{QStringLiteral("Button"), QStringLiteral("OK")},
                                      std::pair{QStringLiteral("TextField"), QStringLiteral("Name")},
                                      std::pair{QStringLiteral("Window"), QStringLiteral("UI fixture")}}) {
        const int number = numberOf(mine.tree, role, label);
        // A label missing from both trees would give -1 on each side and compare as equal, so the
        // native number has to be checked on its own first.
        EXPECT_GT(number, 0) << label.toStdString();
        EXPECT_EQ(numberOf(tool.tree, role.toLower(), label), number) << label.toStdString();
    }
    // Every element the snapshot numbered is the native element of that number; the window's own
    // frame is the window system's, the rest are the toolkit's in both.
    int compared = 0;
    for (auto it = backend.elements().cbegin(); it != backend.elements().cend(); ++it) {
        if (it->ref.isEmpty() || it.key() == 1) {
            continue;
        }
        // Stops the test here, because value() on a missing key would return a default element and
        // the frame comparison would be passed over.
        ASSERT_TRUE(mine.elements.contains(it.key())) << it.key();
        const std::optional<QRect> frame = mine.elements.value(it.key()).frame;
        if (frame && it->frame) {
            EXPECT_EQ(it->frame->toRect(), *frame) << it.key();
            ++compared;
        }
    }
    // Pairs in which either side has no frame are passed over without a failure, so this count
    // keeps the loop from passing when it compared next to nothing.
    EXPECT_GE(compared, 4);
}

TEST_P(AgentDesktopBackendTest, OneActionGivesTheAnswerOfTheNativePath)
{
    const UIObservation mine = observe(native, QStringLiteral("Button \"OK\""));
    // The number is read from the native tree and used unchanged on both paths, so this test
    // relies on the numbering that the test above compares.
    const int ok = numberOf(mine.tree, QStringLiteral("Button"), QStringLiteral("OK"));
    const UIActionResult native_ = QCoro::waitFor(native.run(QStringLiteral("press"), {{"el", ok}}));
    ASSERT_TRUE(desk.waitForLine("clicked OK"));
    // The first press has already left "clicked OK" in the buffer; without the clearing, the
    // second wait would succeed at once on the old line.
    desk.lines.clear();

    observe(viaTool, QStringLiteral("button \"OK\""));
    const UIActionResult tool = QCoro::waitFor(viaTool.run(QStringLiteral("press"), {{"el", ok}}));
    EXPECT_TRUE(desk.waitForLine("clicked OK"));
    EXPECT_EQ(tool.ok, native_.ok);
    EXPECT_EQ(tool.error, native_.error);
    EXPECT_EQ(tool.detail, native_.detail);
}

INSTANTIATE_TEST_SUITE_P(Toolkits, AgentDesktopBackendTest, ::testing::Values(Toolkit::Qt, Toolkit::Gtk),
                         toolkitName);

} // namespace

} // namespace AgentDesktopBackendSuite
