#include "App/RootWindow.h"

#include "PrivateWindowManager.h"
#include "X11WindowPlace.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <optional>

#undef None
#undef Bool
#undef Status

// The main window closed to the tray and opened from it again comes back where and how the user
// left it, under a window manager that places every window it maps anew (xfwm4).
namespace {

constexpr int kCeilingMs = 10000;

Display* display()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

std::optional<QRect> serverGeometry(const QWidget& window)
{
    return viewablePlace(display(), static_cast<unsigned long>(window.winId()));
}

void askWindowManager(const QWidget& window, const char* message, const std::array<long, 5>& data)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<::Window>(window.winId());
    event.xclient.message_type = XInternAtom(display(), message, False);
    event.xclient.format = 32;
    for (std::size_t i = 0; i < data.size(); ++i) {
        event.xclient.data.l[i] = data[i];
    }
    XSendEvent(display(), DefaultRootWindow(display()), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display());
}

// The user drags the window's frame to the place and its edge to the size: the content's place
// and size (static gravity), asked for as a pager asks (source 2).
void moveAndResizeAsTheUser(const QWidget& window, const QRect& content)
{
    constexpr long kStaticGravity = 10;
    constexpr long kAllFields = (1L << 8) | (1L << 9) | (1L << 10) | (1L << 11);
    constexpr long kFromUser = 2L << 12;
    askWindowManager(window, "_NET_MOVERESIZE_WINDOW",
                     {kStaticGravity | kAllFields | kFromUser, content.x(), content.y(), content.width(),
                      content.height()});
}

void maximiseAsTheUser(const QWidget& window)
{
    constexpr long kAdd = 1;
    askWindowManager(window, "_NET_WM_STATE",
                     {kAdd, long(XInternAtom(display(), "_NET_WM_STATE_MAXIMIZED_HORZ", False)),
                      long(XInternAtom(display(), "_NET_WM_STATE_MAXIMIZED_VERT", False)), 2, 0});
}

class RootWindowPlacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!display() || QStandardPaths::findExecutable(QStringLiteral("xfwm4")).isEmpty()) {
            GTEST_SKIP() << "needs an X server and xfwm4";
        }
        ASSERT_EQ(m_windowManager.start(), QString());
    }

    // Shows the window and waits until the window manager has mapped it.
    void open()
    {
        m_window.bringToFront();
        ASSERT_TRUE(QTest::qWaitFor([&] { return serverGeometry(m_window).has_value(); }, kCeilingMs));
    }

    void closeToTheTray()
    {
        m_window.close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !serverGeometry(m_window).has_value(); }, kCeilingMs));
    }

    PrivateWindowManager m_windowManager;
    RootWindow m_window;
};

} // namespace

TEST_F(RootWindowPlacementTest, TheWindowComesBackWhereTheUserLeftItAndAtItsSize)
{
    open();
    const QRect left{230, 140, 900, 600};
    moveAndResizeAsTheUser(m_window, left);
    ASSERT_TRUE(QTest::qWaitFor([&] { return serverGeometry(m_window) == left; }, kCeilingMs))
        << "the window manager did not move the window";
    // A user closes the window some time after moving it: by then the application has heard of the
    // move, as it has here once its own idea of the window's place is the same.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window.geometry() == left; }, kCeilingMs))
        << "the application did not hear of the move";

    for (int reopening = 1; reopening <= 2; ++reopening) {
        SCOPED_TRACE(reopening);
        closeToTheTray();
        // The pointer by the tray, where the window manager would place a new window.
        QCursor::setPos(1900, 10);
        open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return serverGeometry(m_window) == left; }, kCeilingMs))
            << "the window is at " << serverGeometry(m_window).value_or(QRect()).x() << ','
            << serverGeometry(m_window).value_or(QRect()).y() << ' '
            << serverGeometry(m_window).value_or(QRect()).width() << 'x'
            << serverGeometry(m_window).value_or(QRect()).height();
    }
}

TEST_F(RootWindowPlacementTest, AMaximisedWindowComesBackMaximised)
{
    open();
    maximiseAsTheUser(m_window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window.isMaximized(); }, kCeilingMs));
    const QRect maximised = *serverGeometry(m_window);

    closeToTheTray();
    open();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return m_window.isMaximized() && serverGeometry(m_window) == maximised; }, kCeilingMs));
}
