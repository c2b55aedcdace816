#include "Features/Indicator/OverlayWindowController.h"

#include "Platform/FakeX11/FakeActiveWindowTracker.h"
#include "Platform/Overlay/X11OverlayWindowHints.h"
#include "Platform/UserDefaults.h"
#include "Shared/Panels/OverlayPlacement.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#undef None
#undef Bool
#undef Status

namespace {

constexpr int kCeilingMs = 10000;
constexpr int kDockHeight = 70;

Display* display()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// Plays the window manager's part for the screen's work area: a dock reserves the bottom rows, so
// the screen's available geometry ends above it. Dropping the guard removes the work area again.
class BottomDockWorkArea
{
public:
    explicit BottomDockWorkArea(const QRect& screen)
    {
        const unsigned long area[] = {static_cast<unsigned long>(screen.x()),
                                      static_cast<unsigned long>(screen.y()),
                                      static_cast<unsigned long>(screen.width()),
                                      static_cast<unsigned long>(screen.height() - kDockHeight)};
        XChangeProperty(display(), DefaultRootWindow(display()), workAreaAtom(), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(area), 4);
        XSync(display(), False);
    }
    ~BottomDockWorkArea()
    {
        XDeleteProperty(display(), DefaultRootWindow(display()), workAreaAtom());
        XSync(display(), False);
    }
    BottomDockWorkArea(const BottomDockWorkArea&) = delete;
    BottomDockWorkArea& operator=(const BottomDockWorkArea&) = delete;

private:
    static Atom workAreaAtom() { return XInternAtom(display(), "_NET_WORKAREA", False); }
};

ActiveWindowInfo otherApplication(quint64 window, bool fullScreen)
{
    return ActiveWindowInfo{.windowId = window, .pid = 4242, .isFullScreen = fullScreen};
}

// The panel is headed for the frame and its window has reached it.
bool restsAt(const AnimatedOverlayPanel& panel, const QRect& frame)
{
    return QTest::qWaitFor([&] { return panel.frame() == frame && panel.panel().geometry() == frame; },
                           kCeilingMs);
}

// A dock reserves the screen's bottom rows; the controller follows a scripted active window.
class OverlayFullScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!display()) {
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";
        }
        QScreen* screen = QGuiApplication::primaryScreen();
        geometry = screen->geometry();
        m_dock.emplace(geometry);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return screen->availableGeometry().height() == geometry.height() - kDockHeight; },
            kCeilingMs));
        available = screen->availableGeometry();
        m_controller.emplace(model, &tracker, m_defaults);
    }

    QRect geometry;
    QRect available;
    RecordingOverlayModel model;
    FakeActiveWindowTracker tracker;
    QTemporaryDir m_dir;
    UserDefaults m_defaults{m_dir.filePath("Kestro.conf")};
    std::optional<BottomDockWorkArea> m_dock;
    std::optional<OverlayWindowController> m_controller;
};

// A dictation's capsule shown by an overlay controller on the real X server's hints.
struct ShownCapsule
{
    explicit ShownCapsule(const X11OverlayWindowHints& hints)
    {
        controller.setWindowHints(hints);
        model.setState(OverlayState::transcribing("hello"));
    }

    RecordingOverlayModel model;
    FakeActiveWindowTracker tracker;
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("Kestro.conf")};
    OverlayWindowController controller{model, &tracker, defaults};
};

} // namespace

// With a dock at the bottom, the panels rest above it; a full-screen application coming to the front
// covers the dock, so they glide down to the screen's bottom edge, and back up when it leaves.
TEST_F(OverlayFullScreenTest, AFullScreenApplicationInFrontMovesTheVisiblePanelsDownAndBack)
{
    OverlayWindowController& controller = *m_controller;
    const AnimatedOverlayPanel& capsule = controller.capsulePanel();
    const AnimatedOverlayPanel& text = controller.textPanel();

    model.setState(OverlayState::transcribing("hello"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return capsule.isShown() && text.isShown(); }, kCeilingMs));
    const QSize capsuleSize = capsule.frame().size();
    const QSize textSize = text.frame().size();
    const QRect aboveDock = OverlayPlacement::capsuleFrame(capsuleSize, geometry, available, false);
    const QRect overFullScreen = OverlayPlacement::capsuleFrame(capsuleSize, geometry, available, true);
    ASSERT_EQ(overFullScreen.y() - aboveDock.y(), kDockHeight);
    EXPECT_TRUE(restsAt(capsule, aboveDock));

    tracker.setActiveWindow(otherApplication(7, true));

    EXPECT_TRUE(restsAt(capsule, overFullScreen));
    EXPECT_TRUE(restsAt(text, OverlayPlacement::frameAboveCapsule(textSize, 10, geometry, available, true)));
    EXPECT_TRUE(controller.isInFullScreenSpace());

    tracker.setActiveWindow(otherApplication(8, false));

    EXPECT_TRUE(restsAt(capsule, aboveDock));
    EXPECT_TRUE(restsAt(text, OverlayPlacement::frameAboveCapsule(textSize, 10, geometry, available, false)));
    EXPECT_FALSE(controller.isInFullScreenSpace());
}

// Panels that first appear while a full-screen application is already in front rest on the screen's
// bottom edge at once, over the covered dock.
TEST_F(OverlayFullScreenTest, PanelsShownInFrontOfAFullScreenApplicationRestAtTheScreensBottomEdge)
{
    OverlayWindowController& controller = *m_controller;
    const AnimatedOverlayPanel& capsule = controller.capsulePanel();
    const AnimatedOverlayPanel& text = controller.textPanel();
    tracker.setActiveWindow(otherApplication(7, true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.isInFullScreenSpace(); }, kCeilingMs));

    model.setState(OverlayState::transcribing("hello"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return capsule.isShown() && text.isShown(); }, kCeilingMs));

    const QRect overFullScreen =
        OverlayPlacement::capsuleFrame(capsule.frame().size(), geometry, available, true);
    ASSERT_GT(overFullScreen.bottom(), available.bottom());
    EXPECT_TRUE(restsAt(capsule, overFullScreen));
    EXPECT_TRUE(restsAt(
        text, OverlayPlacement::frameAboveCapsule(text.frame().size(), 10, geometry, available, true)));
}

// Only another application in full screen counts: the user's own settings window in full screen
// leaves the panels above the dock.
TEST_F(OverlayFullScreenTest, OurOwnFullScreenWindowLeavesThePanelsAboveTheDock)
{
    OverlayWindowController& controller = *m_controller;
    model.setState(OverlayState::listening());
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.capsulePanel().isShown(); }, kCeilingMs));

    tracker.setActiveWindow(otherApplication(7, true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.isInFullScreenSpace(); }, kCeilingMs));
    ActiveWindowInfo own = otherApplication(9, true);
    own.isOwnProcess = true;
    tracker.setActiveWindow(own);

    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller.isInFullScreenSpace(); }, kCeilingMs));
    const QRect aboveDock =
        OverlayPlacement::capsuleFrame(controller.capsulePanel().frame().size(), geometry, available, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.capsulePanel().frame() == aboveDock; }, kCeilingMs));
}

namespace {

// Plays the window manager's part for its list of managed windows: only the given ones.
class ClientList
{
public:
    explicit ClientList(const QList<WId>& windows)
    {
        std::vector<unsigned long> ids(windows.begin(), windows.end());
        XChangeProperty(display(), DefaultRootWindow(display()), listAtom(), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(ids.data()), int(ids.size()));
        XSync(display(), False);
    }
    ~ClientList()
    {
        XDeleteProperty(display(), DefaultRootWindow(display()), listAtom());
        XSync(display(), False);
    }
    ClientList(const ClientList&) = delete;
    ClientList& operator=(const ClientList&) = delete;

private:
    static Atom listAtom() { return XInternAtom(display(), "_NET_CLIENT_LIST", False); }
};

} // namespace

// A bottom panel that hides when a window covers it reserves no room in the work area; while it
// shows, the panels still rest above it, and they go down when it hides.
TEST(OverlayDockTest, APanelThatReservesNoRoomStillKeepsThePanelsAboveItWhileItShows)
{
    if (!display()) {
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QGuiApplication::primaryScreen()->availableGeometry() == screen; }, kCeilingMs))
        << "no work area is set";
    QWidget dock(nullptr, Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    dock.setAttribute(Qt::WA_ShowWithoutActivating);
    const QRect dockFrame(screen.center().x() - 150, screen.bottom() + 1 - kDockHeight, 300, kDockHeight);
    dock.setGeometry(dockFrame);
    dock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dock));
    // What a desktop panel says of its window.
    const Atom dockType = XInternAtom(display(), "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display(), dock.winId(), XInternAtom(display(), "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dockType), 1);
    const ClientList clients({dock.winId()});

    const X11OverlayWindowHints hints;
    ASSERT_TRUE(QTest::qWaitFor([&] { return hints.visibleDocks().contains(dockFrame); }, kCeilingMs))
        << "the dock is seen where it stands";
    ShownCapsule shown(hints);
    const AnimatedOverlayPanel& capsule = shown.controller.capsulePanel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return capsule.isShown(); }, kCeilingMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return capsule.frame().bottom() < dockFrame.top(); }, kCeilingMs))
        << "the capsule's bottom " << capsule.frame().bottom() << ", the dock's top " << dockFrame.top();

    dock.hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return capsule.frame().bottom() > dockFrame.top(); }, kCeilingMs))
        << "with the dock hidden the capsule rests above the screen's bottom edge";
}

// A panel that reserves room appears while the capsule shows: as the window manager lists it and
// shrinks the work area, the capsule rises above it. With one screen nothing of the controller runs
// on a timer meanwhile: the desktop's own notices moved it.
TEST(OverlayDockTest, ADockThatAppearsWithAStrutMovesTheShownCapsuleAboveIt)
{
    if (!display()) {
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    }
    if (QGuiApplication::screens().size() != 1) {
        GTEST_SKIP() << "the pointer's screen is asked for on a timer with several screens";
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QGuiApplication::primaryScreen()->availableGeometry() == screen; }, kCeilingMs))
        << "no work area is set";
    const X11OverlayWindowHints hints;
    ShownCapsule shown(hints);
    const AnimatedOverlayPanel& capsule = shown.controller.capsulePanel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return capsule.isShown(); }, kCeilingMs));
    const QRect atBottom = OverlayPlacement::capsuleFrame(capsule.frame().size(), screen, screen, false);
    ASSERT_TRUE(restsAt(capsule, atBottom));

    QWidget dock(nullptr, Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    dock.setAttribute(Qt::WA_ShowWithoutActivating);
    const QRect dockFrame(screen.x(), screen.bottom() + 1 - kDockHeight, screen.width(), kDockHeight);
    dock.setGeometry(dockFrame);
    // What a desktop panel says of its window before it maps it: its type and the rows it reserves
    // at the bottom (left, right, top, bottom, then the start and end of each edge's span).
    dock.winId();
    const Atom dockType = XInternAtom(display(), "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display(), dock.winId(), XInternAtom(display(), "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dockType), 1);
    const unsigned long strut[12] = {0,
                                     0,
                                     0,
                                     kDockHeight,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     static_cast<unsigned long>(dockFrame.left()),
                                     static_cast<unsigned long>(dockFrame.right())};
    XChangeProperty(display(), dock.winId(), XInternAtom(display(), "_NET_WM_STRUT_PARTIAL", False),
                    XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
    dock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dock));
    const ClientList clients({dock.winId()});
    const BottomDockWorkArea workArea(screen);

    EXPECT_TRUE(QTest::qWaitFor([&] { return capsule.frame().bottom() < dockFrame.top(); }, kCeilingMs))
        << "the capsule's bottom " << capsule.frame().bottom() << ", the dock's top " << dockFrame.top();
    const QList<QTimer*> timers = shown.controller.findChildren<QTimer*>();
    EXPECT_TRUE(std::none_of(timers.begin(), timers.end(), [](const QTimer* timer) {
        return timer->isActive();
    })) << "a timer of the controller runs while the capsule rests on one screen";
}
