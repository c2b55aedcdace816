/*
 * Runs KWinScriptWindows against a real KWin that the whole suite shares, and checks the window
 * list, the active window, activation, closing and script cleanup. Each test opens its own bus
 * connection in SetUp, builds a KWinScriptWindows on it, starts test clients on that compositor
 * and polls the list until it shows what the clients did. Clients report their own side (window
 * id, closed state), so the list is compared with a second source. The waits run the event loop,
 * which D-Bus reports need to arrive. The last test replaces the compositor, and the fixture skips
 * everything when KWin is not installed.
 */
#include "Platform/Wayland/KWinScriptWindows.h"

#include "HeadlessKWin.h"
#include "Platform/Wayland/CompositorProcess.h"
#include "Platform/Wayland/KWinOwner.h"
#include "Platform/Wayland/KWinScripting.h"
#include "ReportingProgram.h"

#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// KDE's window list as the companion reads it on a Plasma desktop: KDE's real compositor on its
// virtual back end, native Wayland and X windows of the test text client in it.
// A namespace of its own: this file shares a batch with the folder's other suites.
namespace KWinScriptWindowsOnKWin {

namespace {

using Window = CompositorWindows::Window;

// An upper limit, not a delay: waits end as soon as their condition holds, so only a failing check
// takes the full 30 seconds.
constexpr int kCeilingMs = 30000;

// Returns a copy of the first match, so the result stays usable after a later report replaces the
// list. An empty result means no listed window has exactly this title, which is how the tests
// check that a window is gone or was never taken in.
std::optional<Window> titled(const CompositorWindows& windows, const QString& title)
{
    for (const Window& window : windows.windows()) {
        if (window.title == title) {
            return window;
        }
    }
    return std::nullopt;
}

// Follows one window across changes of title or state, where a lookup by title would lose it.
std::optional<Window> byId(const CompositorWindows& windows, quint64 id)
{
    for (const Window& window : windows.windows()) {
        if (window.id == id) {
            return window;
        }
    }
    return std::nullopt;
}

class KWinScriptWindowsTest : public ::testing::Test
{
protected:
    // One compositor for the suite: it takes seconds to start.
    static void SetUpTestSuite()
    {
        // Leaving s_kwin null is the signal SetUp reads to skip each test. Without a program there
        // is no start failure to report either.
        if (HeadlessKWin::program().isEmpty()) {
            return;
        }
        s_kwin = new HeadlessKWin;
        // Holds the failure text, or nothing on success. It is kept rather than asserted here so
        // that SetUp can report it in each test.
        s_failure = s_kwin->start();
    }

    static void TearDownTestSuite()
    {
        delete s_kwin;
        s_kwin = nullptr;
    }

    void SetUp() override
    {
        // This check has to come first, because the lines after it dereference s_kwin.
        if (!s_kwin) {
            GTEST_SKIP() << "kwin_wayland is not installed (scripts/setup-deps installs it)";
        }
        ASSERT_FALSE(s_failure) << s_failure->toStdString();
        m_bus = s_kwin->bus(connectionName());
        ASSERT_TRUE(m_bus.isConnected());
    }

    // Also runs after a skipped or failed SetUp, where no connection of this name was made; Qt
    // then has nothing to drop.
    void TearDown() override { QDBusConnection::disconnectFromBus(connectionName()); }

    // Gives each test a connection of its own, for example "kwin-windows-DoesNotStartWithoutKWin".
    // Qt keeps connections by name, so a shared name would hand one test the connection of
    // another.
    static QString connectionName()
    {
        return QStringLiteral("kwin-windows-") +
               QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    // Starts the test text client under the title, natively or on XWayland.
    static bool startClient(ReportingProgram& client, const QString& title, bool native)
    {
        return client.start(KESTRO_TEST_TEXT_CLIENT,
                            native ? s_kwin->nativeEnvironment() : s_kwin->x11Environment(),
                            {QStringLiteral("--title"), title});
    }

    // The Wayland socket of the compositor's session: its program is a copy (see HeadlessKWin), taken
    // for KDE's compositor as the one the session runs on.
    static QString sessionSocket() { return CompositorProcess::waylandSocket(s_kwin->nativeEnvironment()); }

    // Spins the event loop while it polls. A plain sleep would keep queued D-Bus messages and
    // signals from being delivered to the objects living in this thread, and the list would never
    // change.
    static bool waitFor(const std::function<bool()>& condition)
    {
        return QTest::qWaitFor(condition, kCeilingMs);
    }

    // Starts a native and an X client under the titles and waits until the list names both.
    static ::testing::AssertionResult startListed(const CompositorWindows& windows, ReportingProgram& native,
                                                  const QString& nativeTitle, ReportingProgram& x11,
                                                  const QString& xTitle)
    {
        // A failed start returns at once, so the caller sees that reason and not a timeout of the
        // waits below.
        if (!startClient(native, nativeTitle, true) || !startClient(x11, xTitle, false)) {
            return ::testing::AssertionFailure() << "the test text client did not start";
        }
        // The X client must first have named its window, since a test compares that id with the
        // listed one. Only then is the list polled, until both titles are in it at the same time.
        if (!x11.waitFor([&] { return x11.latest(QStringLiteral("window")).isString(); }) ||
            !waitFor([&] { return titled(windows, nativeTitle) && titled(windows, xTitle); })) {
            // Joins the error output of both clients with what the compositor said, as a timeout
            // alone does not tell which of the three processes stalled.
            return ::testing::AssertionFailure()
                   << native.errors().toStdString() << x11.errors().toStdString()
                   << s_kwin->said().toStdString();
        }
        return ::testing::AssertionSuccess();
    }

    static inline HeadlessKWin* s_kwin = nullptr;
    static inline std::optional<QString> s_failure;
    // A placeholder until SetUp assigns the connection made for the running test.
    QDBusConnection m_bus{QString()};
};

TEST_F(KWinScriptWindowsTest, ListsNativeAndXWindowsWithTheirTitlesAndFramesTheActiveOneFirstAndActivatesThem)
{
    KWinScriptWindows windows(m_bus, sessionSocket());
    ASSERT_TRUE(windows.start());
    ReportingProgram native;
    ReportingProgram x11;
    ASSERT_TRUE(startListed(windows, native, QStringLiteral("Native field"), x11, QStringLiteral("X field")));

    // startListed has just seen both titles and the event loop has not run since, so both lookups
    // are filled.
    const Window nativeWindow = *titled(windows, QStringLiteral("Native field"));
    EXPECT_TRUE(CompositorWindows::isNative(nativeWindow.id));
    EXPECT_EQ(nativeWindow.appId, QStringLiteral("kestro-test-text-client"));
    EXPECT_EQ(nativeWindow.processId, native.processId());
    EXPECT_GE(nativeWindow.frame.width(), 640);
    EXPECT_GE(nativeWindow.frame.height(), 240);
    EXPECT_FALSE(nativeWindow.minimized);
    EXPECT_FALSE(nativeWindow.fullScreen);

    const Window xWindow = *titled(windows, QStringLiteral("X field"));
    EXPECT_FALSE(CompositorWindows::isNative(xWindow.id));
    // The client sends its id as text, which keeps all digits of a 64-bit number; a JSON number is
    // read as a double.
    EXPECT_EQ(xWindow.id, x11.latest(QStringLiteral("window")).toString().toULongLong())
        << "an XWayland window keeps its X window's id";
    // Compared without regard to case, unlike the native window's id above, which must match
    // exactly.
    EXPECT_EQ(xWindow.appId.toLower(), QStringLiteral("kestro-test-text-client"));
    EXPECT_EQ(xWindow.processId, x11.processId());
    EXPECT_GE(xWindow.frame.width(), 640);
    EXPECT_GE(xWindow.frame.height(), 240);

    // Zero stands for no active window. It has to be ruled out before first() is called and before
    // the value serves as a starting point.
    ASSERT_NE(windows.activeWindow(), 0u);
    EXPECT_EQ(windows.windows().first().id, windows.activeWindow());
    const quint64 first = windows.activeWindow();
    // Picks whichever of the two windows is not active, since either client may have ended up with
    // the focus.
    const quint64 other = first == xWindow.id ? nativeWindow.id : xWindow.id;
    // The inactive window goes first so that each step is a real change. If the X window is
    // active, the order is native, then X; starting with X would pass its wait without any
    // activation.
    for (const quint64 wanted : {other, first}) {
        windows.activate(wanted);
        EXPECT_TRUE(waitFor([&] { return windows.activeWindow() == wanted; }))
            << "KWin reported " << windows.activeWindow() << " active, not " << wanted;
        EXPECT_EQ(windows.windows().first().id, wanted);
    }
    const KWinScripting scripting(m_bus);
    // The numbers 1 and 2 belong to the two activate calls of the loop above. Another activation
    // added before this point would need its own number here. The check polls because unloading
    // may finish after the activation shows.
    EXPECT_TRUE(waitFor([&] {
        return !scripting.isLoaded(KWinScriptWindows::commandPlugin(1)) &&
               !scripting.isLoaded(KWinScriptWindows::commandPlugin(2));
    })) << "the one-shot scripts stay loaded after they called back";
}

TEST_F(KWinScriptWindowsTest, ReportsFullScreenAndMinimisedWindows)
{
    KWinScriptWindows windows(m_bus, sessionSocket());
    ASSERT_TRUE(windows.start());
    ReportingProgram native;
    ReportingProgram x11;
    ASSERT_TRUE(startListed(windows, native, QStringLiteral("Full"), x11, QStringLiteral("Minimised")));
    // Ids are taken while the titles are known to be listed; from here on the windows are tracked
    // by id.
    const quint64 nativeId = titled(windows, QStringLiteral("Full"))->id;
    const quint64 xId = titled(windows, QStringLiteral("Minimised"))->id;
    // The normal frame is saved now, because it is the measure for both the full-screen width and
    // the restored size.
    const QRect before = byId(windows, nativeId)->frame;

    native.tell({{QStringLiteral("state"), QStringLiteral("fullScreen")}});
    x11.tell({{QStringLiteral("state"), QStringLiteral("minimized")}});
    // Both states must hold in the same look at the list, so a report that updates one window may
    // not lose the state of the other.
    EXPECT_TRUE(waitFor([&] {
        const std::optional<Window> full = byId(windows, nativeId);
        const std::optional<Window> minimised = byId(windows, xId);
        return full && full->fullScreen && minimised && minimised->minimized;
    }));
    // Read again, since the values inside the wait's lambda end with it.
    const std::optional<Window> full = byId(windows, nativeId);
    ASSERT_TRUE(full);
    EXPECT_FALSE(full->minimized);
    EXPECT_GT(full->frame.width(), before.width()) << "a full-screen window's frame is the screen's";

    native.tell({{QStringLiteral("state"), QStringLiteral("normal")}});
    EXPECT_TRUE(waitFor([&] {
        const std::optional<Window> window = byId(windows, nativeId);
        // Only the size is compared, so a window restored at another position still passes.
        return window && !window->fullScreen && window->frame.size() == before.size();
    }));
}

TEST_F(KWinScriptWindowsTest, ReportsEveryTitleChangeKeepsTheLastAndClosesWindows)
{
    KWinScriptWindows windows(m_bus, sessionSocket());
    ASSERT_TRUE(windows.start());
    ReportingProgram native;
    ReportingProgram x11;
    ASSERT_TRUE(startListed(windows, native, QStringLiteral("Before"), x11, QStringLiteral("X to close")));
    const quint64 nativeId = titled(windows, QStringLiteral("Before"))->id;
    const quint64 xId = titled(windows, QStringLiteral("X to close"))->id;

    int changes = 0;
    QObject::connect(&windows, &CompositorWindows::windowsChanged, [&] { ++changes; });
    // The ten titles are sent without waiting in between, so several may be covered by one report.
    // That is why the checks below ask for the tenth title and for at least one change, not for
    // ten.
    for (int i = 1; i <= 10; ++i) {
        native.tell({{QStringLiteral("title"), QStringLiteral("Renamed %1").arg(i)}});
    }
    EXPECT_TRUE(waitFor([&] {
        const std::optional<Window> window = byId(windows, nativeId);
        return window && window->title == QLatin1String("Renamed 10");
    })) << "the last title is the one kept";
    EXPECT_GE(changes, 1);
    // The old title must be gone, which shows that the entry was renamed and not added a second
    // time.
    EXPECT_FALSE(titled(windows, QStringLiteral("Before")));

    // One call for each kind of id: a native window's and an X window's.
    windows.close(nativeId);
    windows.close(xId);
    // The clients say when their window was closed; whether they quit is no sign: Qt's Wayland
    // client (6.4) can hang for good in its teardown after the window closed, its event thread
    // waiting in wl_display_read_events for a read the main thread prepared and never finished.
    const auto closed = [](const ReportingProgram& client) {
        return client.latest(QStringLiteral("closed")).toBool();
    };
    EXPECT_TRUE(native.waitFor([&] { return closed(native); })) << "the native window did not close";
    EXPECT_TRUE(x11.waitFor([&] { return closed(x11); })) << "the X window did not close";
    // Checked by id after both clients confirmed, so this covers the list's own removal of the
    // entries.
    EXPECT_TRUE(waitFor([&] { return !byId(windows, nativeId) && !byId(windows, xId); }));
}

// Any client of the session bus may call the object; only KWin's reports count.
TEST_F(KWinScriptWindowsTest, IgnoresAWindowListFromAnyoneButKWin)
{
    KWinScriptWindows windows(m_bus, sessionSocket());
    ASSERT_TRUE(windows.start());
    ReportingProgram native;
    ASSERT_TRUE(startClient(native, QStringLiteral("Real"), true));
    ASSERT_TRUE(waitFor([&] { return titled(windows, QStringLiteral("Real")).has_value(); }));
    // The whole list is saved, so the last check also catches a report that alters or drops the
    // real window without adding the forged one.
    const QList<Window> before = windows.windows();

    // Carries a non-zero X id, a title and a frame, so that the entry would be recognisable by its
    // title if the report were taken in.
    const QJsonObject forged{{QStringLiteral("x11"), 77},
                             {QStringLiteral("uuid"), QString()},
                             {QStringLiteral("pid"), 1},
                             {QStringLiteral("title"), QStringLiteral("Forged")},
                             {QStringLiteral("appId"), QString()},
                             {QStringLiteral("x"), 0},
                             {QStringLiteral("y"), 0},
                             {QStringLiteral("width"), 100},
                             {QStringLiteral("height"), 100}};
    const QJsonObject report{{QStringLiteral("active"), 0}, {QStringLiteral("windows"), QJsonArray{forged}}};
    // A second connection has its own unique bus name, so the call comes from a sender other than
    // KWin.
    QDBusConnection intruder = s_kwin->bus(QStringLiteral("kwin-windows-intruder"));
    QDBusMessage call = QDBusMessage::createMethodCall(
        m_bus.baseService(), QLatin1String(KWinWindowScripts::kReceiverPath),
        QLatin1String(KWinWindowScripts::kReceiverInterface), QStringLiteral("Report"));
    // The receiver lives in this same thread, so the call below uses BlockWithGui: it keeps the
    // event loop running while it waits for the answer.
    call << QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Compact));
    // Answered once the object handled it.
    const QDBusMessage answer = intruder.call(call, QDBus::BlockWithGui, kCeilingMs);
    QDBusConnection::disconnectFromBus(QStringLiteral("kwin-windows-intruder"));
    // The caller gets an ordinary reply and no D-Bus error. The reply therefore proves only that
    // the call was delivered, and the list has to show that it was ignored.
    EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    EXPECT_FALSE(titled(windows, QStringLiteral("Forged")));
    EXPECT_EQ(windows.windows(), before);
}

TEST_F(KWinScriptWindowsTest, UnloadsTheScriptACrashedRunLeftAndItsOwnAtTheEnd)
{
    const KWinScripting scripting(m_bus);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile leftover(dir.filePath(QStringLiteral("leftover.js")));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    // This script only prints, so any window listed later must come from the script that start()
    // loads under the same name.
    leftover.write("print('a window list script of an earlier run');\n");
    leftover.close();
    // A result that tests true is a failure, hence ASSERT_FALSE for a successful load.
    ASSERT_FALSE(scripting.loadAndRun(leftover.fileName(), QLatin1String(KWinScriptWindows::kPluginName)));
    ASSERT_TRUE(scripting.isLoaded(QLatin1String(KWinScriptWindows::kPluginName)));
    {
        // The block ends this object's life before the last check, which is about what its
        // destruction leaves behind.
        KWinScriptWindows windows(m_bus, sessionSocket());
        EXPECT_TRUE(windows.start());
        ReportingProgram native;
        ASSERT_TRUE(startClient(native, QStringLiteral("After a crash"), true));
        EXPECT_TRUE(waitFor([&] { return titled(windows, QStringLiteral("After a crash")).has_value(); }))
            << "the new run's script reports";
    }
    // Asked once, without a wait: the script has to be unloaded by the time the destructor has
    // returned.
    EXPECT_FALSE(scripting.isLoaded(QLatin1String(KWinScriptWindows::kPluginName)));
}

TEST_F(KWinScriptWindowsTest, DoesNotStartWithoutKWin)
{
    // Nothing listens at this path, so Qt returns a connection object that is not connected.
    const QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent"),
                                                               QStringLiteral("kwin-windows-none"));
    KWinScriptWindows windows(none);
    EXPECT_FALSE(windows.start());
    EXPECT_TRUE(windows.windows().isEmpty());
    EXPECT_EQ(windows.activeWindow(), 0u);
    // The pair differs only in the socket argument: with the session's socket an owner is found,
    // with an empty one none is, although the same compositor runs on the same bus.
    EXPECT_FALSE(KWinOwner::compositorOwner(m_bus, sessionSocket()).isEmpty())
        << "KDE's compositor, the session's, is taken for KWin";
    EXPECT_TRUE(KWinOwner::compositorOwner(m_bus, QString()).isEmpty())
        << "a copy of its program outside the system's folders is taken only as the session's compositor";
}

// After a crash KWin comes back with the session's clients gone or reconnected: the list is
// emptied while it is away, and its new instance runs the script again. It restarts the suite's
// compositor.
TEST_F(KWinScriptWindowsTest, EmptiesTheListWhileKWinIsGoneAndReportsAgainOnceItIsBack)
{
    KWinScriptWindows windows(m_bus, sessionSocket());
    ASSERT_TRUE(windows.start());
    // Latched by the signal handler, because the empty list lasts only until the new instance
    // reports. A look at the list after the restart could come too late to see it.
    bool emptied = false;
    QObject::connect(&windows, &CompositorWindows::windowsChanged, [&] {
        emptied = emptied || (windows.windows().isEmpty() && windows.activeWindow() == 0);
    });
    {
        // The inner block ends the first client before the second one starts, so the later checks
        // concern only a window of the new compositor.
        ReportingProgram native;
        ASSERT_TRUE(startClient(native, QStringLiteral("Before the crash"), true));
        ASSERT_TRUE(waitFor([&] { return titled(windows, QStringLiteral("Before the crash")).has_value(); }));
        // Returns the failure text, or nothing once the compositor is back.
        const std::optional<QString> failed = s_kwin->restartCompositor();
        ASSERT_FALSE(failed) << failed->toStdString();
    }
    ReportingProgram native;
    ASSERT_TRUE(startClient(native, QStringLiteral("After the crash"), true));
    EXPECT_TRUE(waitFor([&] { return titled(windows, QStringLiteral("After the crash")).has_value(); }))
        << s_kwin->said().toStdString();
    EXPECT_TRUE(emptied) << "the list of the KWin that went was kept";
    // Rules out that entries of the old instance were merged into the new list.
    EXPECT_FALSE(titled(windows, QStringLiteral("Before the crash")));
}

} // namespace

} // namespace KWinScriptWindowsOnKWin
