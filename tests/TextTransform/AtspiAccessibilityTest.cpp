#include "Platform/Atspi/AtspiAccessibility.h"

#include "BuildTreePath.h"
#include "Platform/Atspi/AtSpiAccessibilityBus.h"

#include "AgentPrinters.h"
#include "CaptureFakes.h"
#include "Services/TextTransform/SelectedTextCapture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFuture>
#include <QProcess>
#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <csignal>

namespace {

constexpr int kCeilingMs = 20000;
const QString kBusLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

// A real Qt text field in another process, published on the session's accessibility bus. The
// bus runs for the whole suite: the reader keeps its connection to it between tests. The suite
// switches the session's accessibility on itself, as a user would in the desktop's settings, and
// puts the switch back as it found it: a fresh desktop has it off.
class AtspiAccessibilityTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!hasSession()) {
            return;
        }
        if (!isBusRegistered()) {
            launcher = new QProcess;
            launcher->start(kBusLauncher, {QStringLiteral("--launch-immediately")});
            // SetUp reports a bus that did not come up.
            static_cast<void>(QTest::qWaitFor(isBusRegistered, kCeilingMs));
        }
        AtSpiAccessibilityBus bus;
        switchedOn = !bus.isEnabled() && bus.enable().has_value();
    }

    static void TearDownTestSuite()
    {
        if (switchedOn) {
            switchOff();
            switchedOn = false;
        }
        if (launcher) {
            stop(*launcher);
            delete launcher;
            launcher = nullptr;
        }
    }

    static void switchOff()
    {
        auto message = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        message << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
                << QVariant::fromValue(QDBusVariant(false));
        QDBusConnection::sessionBus().call(message, QDBus::Block, kCeilingMs);
    }

    void SetUp() override
    {
        if (!hasSession()) {
            GTEST_SKIP() << "needs an X display and a session bus (scripts/test provides both)";
        }
        ASSERT_TRUE(isBusRegistered()) << "the accessibility bus did not start";
    }

    void TearDown() override { stop(client); }

    static bool hasSession()
    {
        return !qEnvironmentVariableIsEmpty("DISPLAY") && QDBusConnection::sessionBus().isConnected();
    }

    static bool isBusRegistered()
    {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus"));
    }

    static void stop(QProcess& process)
    {
        if (process.state() == QProcess::NotRunning) {
            return;
        }
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished();
        }
    }

    void startClient(const QString& text, int start, int length)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        client.setProcessEnvironment(environment);
        client.start(buildTreePath(KESTRO_SELECTION_CLIENT),
                     {text, QString::number(start), QString::number(length)});
        ASSERT_TRUE(client.waitForStarted());
        QByteArray output;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                output += client.readAllStandardOutput();
                return output.contains("ready\n") || client.state() == QProcess::NotRunning;
            },
            kCeilingMs));
        ASSERT_TRUE(output.contains("ready\n")) << client.readAllStandardError().toStdString();
    }

    template <typename T>
    static T await(QFuture<T> future)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, kCeilingMs));
        return future.result();
    }

    // The tree of a freshly started application appears on the bus a little after its window.
    AccessibleSelection selectionOnceFocused()
    {
        AccessibleSelection selection;
        const bool focused = QTest::qWaitFor(
            [&] {
                selection = await(accessibility.focusedSelection(client.processId()));
                return selection.status == AccessibleSelection::Status::Text &&
                       selection.object.processId == client.processId();
            },
            kCeilingMs);
        EXPECT_TRUE(focused) << "last status " << int(selection.status);
        return selection;
    }

    static inline QProcess* launcher = nullptr;
    static inline bool switchedOn = false;
    QProcess client;
    AtspiAccessibility accessibility;
};

TEST_F(AtspiAccessibilityTest, ReadsTheSelectionOfAFocusedQtTextField)
{
    startClient(QStringLiteral("привет выделенный мир"), 7, 10);

    EXPECT_TRUE(await(accessibility.isBusEnabled()));
    const AccessibleSelection selection = selectionOnceFocused();
    EXPECT_EQ(selection.status, AccessibleSelection::Status::Text);
    EXPECT_EQ(selection.text, QStringLiteral("выделенный"));
    EXPECT_EQ(selection.object.role, QStringLiteral("text"));
    EXPECT_EQ(selection.object.name, QStringLiteral("Selection field"));
    EXPECT_EQ(selection.object.processId, client.processId());

    const std::optional<AccessibleObject> focused = await(accessibility.focusedObject(client.processId()));
    ASSERT_TRUE(focused);
    EXPECT_EQ(*focused, selection.object);
}

TEST_F(AtspiAccessibilityTest, AFieldWithoutSelectionReportsEmptyText)
{
    startClient(QStringLiteral("ничего не выделено"), 0, 0);

    const AccessibleSelection selection = selectionOnceFocused();
    EXPECT_EQ(selection.status, AccessibleSelection::Status::Text);
    EXPECT_TRUE(selection.text.isEmpty());
}

TEST_F(AtspiAccessibilityTest, AnApplicationThatStopsAnsweringDoesNotHoldTheReaderUp)
{
    startClient(QStringLiteral("замороженное поле"), 0, 5);
    selectionOnceFocused();

    ASSERT_EQ(::kill(pid_t(client.processId()), SIGSTOP), 0);
    QFuture<AccessibleSelection> frozen = accessibility.focusedSelection(client.processId());
    int turnsWhileWaiting = 0;
    const bool finished = QTest::qWaitFor(
        [&] {
            ++turnsWhileWaiting;
            return frozen.isFinished();
        },
        kCeilingMs);
    ::kill(pid_t(client.processId()), SIGCONT);

    ASSERT_TRUE(finished);
    EXPECT_GT(turnsWhileWaiting, 1);
    EXPECT_NE(frozen.result().status, AccessibleSelection::Status::Text);
}

TEST_F(AtspiAccessibilityTest, TheCaptureTakesTheFieldSelectionWithoutTouchingTheClipboard)
{
    startClient(QStringLiteral("купить хлеб и молоко"), 7, 4);
    selectionOnceFocused();

    FakeFrontmost frontmost;
    frontmost.application = FrontmostApplication{
        client.processId(), QStringLiteral("kestro-selection-client"), QStringLiteral("Selection client")};
    CopyingClipboard clipboard;
    clipboard.copied = ClipboardSnapshot{{"text/plain", "wrong"}};
    SelectedTextCapture capture(frontmost, accessibility, clipboard, clipboard);

    EXPECT_EQ(QCoro::waitFor(capture.capture()), QStringLiteral("хлеб"));
    EXPECT_EQ(clipboard.chords, 0);
}

} // namespace
