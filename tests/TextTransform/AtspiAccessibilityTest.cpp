#include "Platform/Atspi/AtspiAccessibility.h"

#include "AccessibilityBusSession.h"
#include "BuildTreePath.h"
#include "Platform/Atspi/AtSpiAccessibilityBus.h"
#include "Platform/FocusedObjectSearch.h"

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
#include <QThread>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace {

constexpr int kCeilingMs = 20000;

// A real Qt text field in another process, published on the session's accessibility bus. The
// bus runs for the whole suite: the reader keeps its connection to it between tests. The suite
// switches the session's accessibility on itself, as a user would in the desktop's settings, and
// puts the switch back as it found it: a fresh desktop has it off.
class AtspiAccessibilityTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { a11yBus.start(); }

    static void TearDownTestSuite() { a11yBus.finish(); }

    void SetUp() override
    {
        if (!hasSession()) {
            GTEST_SKIP() << "needs an X display and a session bus (scripts/test provides both)";
        }
        ASSERT_TRUE(isBusRegistered()) << "the accessibility bus did not start";
    }

    void TearDown() override { stop(client); }

    static constexpr auto hasSession = &AccessibilityBusSession::hasSession;
    static constexpr auto isBusRegistered = &AccessibilityBusSession::isBusRegistered;
    static constexpr auto stop = &AccessibilityBusSession::stop;

    void startClient(const QString& text, int start, int length, bool busy = false)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        client.setProcessEnvironment(environment);
        QStringList arguments{text, QString::number(start), QString::number(length)};
        if (busy) {
            arguments << QStringLiteral("busy");
        }
        client.start(buildTreePath(KESTRO_SELECTION_CLIENT), arguments);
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

    static inline AccessibilityBusSession a11yBus;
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

// The layer's thread takes requests from the main thread while the application keeps sending
// events the layer watches: every request is answered rightly, the events arrive, and the main
// thread's loop goes on turning the whole time. The requests take the test's ceiling as their time
// limit: eight queued at once may outlast the usual one on a busy machine.
TEST_F(AtspiAccessibilityTest, RequestsAreAnsweredWhileTheApplicationSendsEvents)
{
    startClient(QStringLiteral("читать под потоком событий"), 7, 3, true);
    selectionOnceFocused();
    const qint64 pid = client.processId();
    const auto read = [pid](AccessibleTree& tree) { return FocusedObjectSearch(tree).focusedSelection(pid); };
    QObject receiver;
    int events = 0;
    QObject::connect(&accessibility, &Accessibility::objectEvent, &receiver,
                     [&](const AccessibleEvent& event) {
                         EXPECT_EQ(QThread::currentThread(), receiver.thread());
                         events += event.kind == QLatin1String("object:text-changed") ? 1 : 0;
                     });
    const auto watched = await(accessibility.watchEvents(QStringLiteral("object:text-changed")));
    ASSERT_TRUE(watched.has_value());
    EXPECT_TRUE(*watched);

    constexpr int kRounds = 5;
    constexpr int kRequestsPerRound = 8;
    int turns = 0;
    for (int round = 0; round < kRounds; ++round) {
        QList<QFuture<Accessibility::Reply<AccessibleSelection>>> pending;
        for (int i = 0; i < kRequestsPerRound; ++i) {
            pending << accessibility.request<AccessibleSelection>(std::chrono::milliseconds(kCeilingMs),
                                                                  read);
        }
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                ++turns;
                return std::all_of(pending.begin(), pending.end(),
                                   [](const auto& f) { return f.isFinished(); });
            },
            kCeilingMs));
        for (const QFuture<Accessibility::Reply<AccessibleSelection>>& answered : pending) {
            ASSERT_TRUE(answered.result().has_value());
            EXPECT_EQ(answered.result()->status, AccessibleSelection::Status::Text);
            EXPECT_EQ(answered.result()->text, QStringLiteral("под"));
        }
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return events > 0; }, kCeilingMs))
        << "no event reached the main thread";
    EXPECT_GT(turns, kRounds);
}

// A stopped application: the request that asks it ends TimedOut at its deadline, one queued behind
// it whose deadline passes meanwhile ends TimedOut without running, a request that does not ask the
// application is still answered, and once the application runs again it is read as before. The
// main thread turns all along.
TEST_F(AtspiAccessibilityTest, AFrozenApplicationTimesOutOnlyTheRequestsThatAskIt)
{
    startClient(QStringLiteral("стоп-кадр"), 0, 4);
    selectionOnceFocused();
    const qint64 pid = client.processId();
    const auto read = [pid](AccessibleTree& tree) { return FocusedObjectSearch(tree).focusedSelection(pid); };

    ASSERT_EQ(::kill(pid_t(pid), SIGSTOP), 0);
    auto frozen = accessibility.request<AccessibleSelection>(std::chrono::milliseconds(400), read);
    auto queued = accessibility.request<AccessibleSelection>(std::chrono::milliseconds(1), read);
    auto busState = accessibility.request<std::optional<bool>>(
        Accessibility::kDefaultTimeLimit, [](AccessibleTree& tree) { return tree.isBusEnabled(); });
    int turns = 0;
    const bool finished = QTest::qWaitFor(
        [&] {
            ++turns;
            return frozen.isFinished() && queued.isFinished() && busState.isFinished();
        },
        kCeilingMs);
    ::kill(pid_t(pid), SIGCONT);

    ASSERT_TRUE(finished);
    EXPECT_GT(turns, 1);
    ASSERT_FALSE(frozen.result().has_value());
    EXPECT_EQ(frozen.result().error(), AccessibilityFailure::TimedOut);
    ASSERT_FALSE(queued.result().has_value());
    EXPECT_EQ(queued.result().error(), AccessibilityFailure::TimedOut);
    ASSERT_TRUE(busState.result().has_value());
    EXPECT_EQ(*busState.result(), std::optional<bool>(true));

    const AccessibleSelection thawed = selectionOnceFocused();
    EXPECT_EQ(thawed.text, QStringLiteral("стоп"));
}

// Requests still queued when the layer goes away are answered, not left hanging.
TEST_F(AtspiAccessibilityTest, RequestsLeftWhenTheLayerIsDestroyedAreAnswered)
{
    startClient(QStringLiteral("до свидания"), 0, 2);
    selectionOnceFocused();
    ASSERT_EQ(::kill(pid_t(client.processId()), SIGSTOP), 0);
    QList<QFuture<Accessibility::Reply<AccessibleSelection>>> pending;
    {
        AtspiAccessibility layer;
        const qint64 pid = client.processId();
        for (int i = 0; i < 3; ++i) {
            pending << layer.request<AccessibleSelection>(
                std::chrono::milliseconds(300),
                [pid](AccessibleTree& tree) { return FocusedObjectSearch(tree).focusedSelection(pid); });
        }
    }
    ::kill(pid_t(client.processId()), SIGCONT);
    for (const auto& future : pending) {
        ASSERT_TRUE(future.isFinished());
        ASSERT_FALSE(future.result().has_value());
        EXPECT_NE(future.result().error(), AccessibilityFailure::Unavailable);
    }
}

} // namespace
