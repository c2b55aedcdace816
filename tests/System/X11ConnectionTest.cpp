#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11ActiveWindowTracker.h"
#include "Platform/X11/X11SelectionOwner.h"
#include "Platform/X11/X11SessionProbe.h"

#include "XTestDisplay.h"

#include <QSignalSpy>
#include <QTest>

#include <X11/Xlib.h>

#include <gtest/gtest.h>

namespace {

constexpr int kWatcherWaitMs = 10000;

// Another client of the display that takes and gives up selections with a window of its own.
class SelectionTaker
{
public:
    SelectionTaker() : m_display(XOpenDisplay(nullptr))
    {
        if (m_display) {
            m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        }
    }
    ~SelectionTaker()
    {
        if (m_display) {
            XDestroyWindow(m_display, m_window);
            XCloseDisplay(m_display);
        }
    }
    SelectionTaker(const SelectionTaker&) = delete;
    SelectionTaker& operator=(const SelectionTaker&) = delete;

    bool isUsable() const { return m_display != nullptr; }

    void take(const QByteArray& prefix) { setOwner(prefix, m_window); }
    void release(const QByteArray& prefix) { setOwner(prefix, 0); }

private:
    void setOwner(const QByteArray& prefix, Window owner)
    {
        const QByteArray name = prefix + QByteArray::number(DefaultScreen(m_display));
        XSetSelectionOwner(m_display, XInternAtom(m_display, name.constData(), False), owner, CurrentTime);
        XSync(m_display, False);
    }

    Display* m_display;
    Window m_window = 0;
};

// The desktop watchers of the application share one X connection: each hears the changes it
// follows and none of the others', and the session probe asks over the same connection.
TEST(X11ConnectionTest, WatchersSharingOneConnectionEachFollowOnlyTheirOwn)
{
    XTestDisplay x;
    SelectionTaker taker;
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !x.isUsable() || !taker.isUsable()) {
        GTEST_SKIP() << "needs an X server (run under xvfb-run -a)";
    }
    X11Connection connection;
    const SessionCapabilities session = X11SessionProbe(connection).probe();
    EXPECT_TRUE(session.x11Display);
    EXPECT_TRUE(session.xInput2);

    X11SelectionOwner tray("_KESTRO_TEST_TRAY_S", connection);
    X11SelectionOwner compositor("_KESTRO_TEST_CM_S", connection);
    const DesktopEntryIndex index = DesktopEntryIndex::load({});
    X11ActiveWindowTracker tracker(index, connection);
    ASSERT_TRUE(tray.isFollowing());
    ASSERT_TRUE(compositor.isFollowing());
    ASSERT_TRUE(tracker.start());
    EXPECT_FALSE(tray.isOwned());
    EXPECT_FALSE(compositor.isOwned());
    QSignalSpy trayChanges(&tray, &X11SelectionOwner::ownedChanged);
    QSignalSpy compositorChanges(&compositor, &X11SelectionOwner::ownedChanged);
    QSignalSpy windowChanges(&tracker, &ActiveWindowTracker::activeWindowChanged);

    taker.take("_KESTRO_TEST_TRAY_S");
    ASSERT_TRUE(trayChanges.wait(kWatcherWaitMs));
    EXPECT_TRUE(tray.isOwned());

    const quint64 window = x.openWindow(QStringLiteral("shared"), QStringLiteral("Shared"), 4545);
    x.setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tracker.activeWindow().has_value(); }, kWatcherWaitMs));
    EXPECT_EQ(tracker.activeWindow()->windowId, window);

    taker.take("_KESTRO_TEST_CM_S");
    ASSERT_TRUE(compositorChanges.wait(kWatcherWaitMs));
    EXPECT_TRUE(compositor.isOwned());
    taker.release("_KESTRO_TEST_TRAY_S");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tray.isOwned(); }, kWatcherWaitMs));

    EXPECT_EQ(trayChanges.count(), 2);
    EXPECT_EQ(compositorChanges.count(), 1);
    EXPECT_EQ(windowChanges.count(), 1);
    EXPECT_TRUE(compositor.isOwned());

    x.closeWindow(window);
    x.setActiveWindow(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tracker.activeWindow().has_value(); }, kWatcherWaitMs));
}

// The application's connection opens and asks for the server's extensions on a thread of its own
// while the start goes on: the probe and the watchers that come later get that connection and those
// answers.
TEST(X11ConnectionTest, AConnectionOpenedAheadIsTheOneItsUsersGet)
{
    SelectionTaker taker;
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !taker.isUsable()) {
        GTEST_SKIP() << "needs an X server (run under xvfb-run -a)";
    }
    X11Connection connection;
    connection.openAhead();
    const std::optional<X11Connection::Extensions> extensions = connection.extensions();
    ASSERT_TRUE(extensions.has_value());
    EXPECT_TRUE(extensions->xTest);
    EXPECT_TRUE(extensions->xInput2);
    _XDisplay* display = connection.display();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(connection.display(), display);

    const SessionCapabilities session = X11SessionProbe(connection).probe();
    EXPECT_TRUE(session.x11Display);
    EXPECT_TRUE(session.xTest);
    EXPECT_TRUE(session.xInput2);
    X11SelectionOwner owner("_KESTRO_TEST_AHEAD_S", connection);
    ASSERT_TRUE(owner.isFollowing());
    QSignalSpy changes(&owner, &X11SelectionOwner::ownedChanged);
    taker.take("_KESTRO_TEST_AHEAD_S");
    ASSERT_TRUE(changes.wait(kWatcherWaitMs));
    EXPECT_TRUE(owner.isOwned());
    taker.release("_KESTRO_TEST_AHEAD_S");
}

// Ahead or not, a display that cannot be opened gives no connection and no extensions; a
// connection that goes while it is still opening waits for that first.
TEST(X11ConnectionTest, OpeningAheadADisplayThatIsNotThereGivesNothing)
{
    X11Connection missing(":4093");
    missing.openAhead();
    EXPECT_EQ(missing.display(), nullptr);
    EXPECT_FALSE(missing.extensions().has_value());
    EXPECT_FALSE(X11SessionProbe(missing).probe().x11Display);

    for (int i = 0; i < 3; ++i) {
        X11Connection goes;
        goes.openAhead();
    }
}

// A watcher that goes leaves the others on the connection hearing their own.
TEST(X11ConnectionTest, AWatcherThatGoesLeavesTheOthersFollowing)
{
    SelectionTaker taker;
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !taker.isUsable()) {
        GTEST_SKIP() << "needs an X server (run under xvfb-run -a)";
    }
    X11Connection connection;
    X11SelectionOwner stays("_KESTRO_TEST_STAYS_S", connection);
    auto goes = std::make_unique<X11SelectionOwner>("_KESTRO_TEST_GOES_S", connection);
    QSignalSpy changes(&stays, &X11SelectionOwner::ownedChanged);
    goes.reset();

    taker.take("_KESTRO_TEST_GOES_S");
    taker.take("_KESTRO_TEST_STAYS_S");
    ASSERT_TRUE(changes.wait(kWatcherWaitMs));
    EXPECT_TRUE(stays.isOwned());
    EXPECT_EQ(changes.count(), 1);
    taker.release("_KESTRO_TEST_STAYS_S");
    taker.release("_KESTRO_TEST_GOES_S");
}

} // namespace
