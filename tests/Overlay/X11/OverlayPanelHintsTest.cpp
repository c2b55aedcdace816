#include "Shared/Panels/OverlayPanel.h"

#include "Platform/Overlay/X11OverlayWindowHints.h"

#include "X11FocusProbe.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#undef None
#undef Bool
#undef Status

namespace {

Display* display()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

Atom atom(const char* name)
{
    return XInternAtom(display(), name, False);
}

// Format 32 items as Xlib hands them out: in longs, sign-extended; the protocol's value is 32 bits.
QList<quint32> property(const QWidget& window, const char* name, Atom type)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display(), window.winId(), atom(name), 0, 64, False, type, &actualType, &format,
                       &count, &remaining, &data);
    QList<quint32> values;
    if (data && format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            values.append(quint32(items[i]));
        }
    }
    if (data) {
        XFree(data);
    }
    return values;
}

bool isOnEveryWorkspace(const QWidget& window)
{
    const QList<quint32> states = property(window, "_NET_WM_STATE", XA_ATOM);
    return property(window, "_NET_WM_DESKTOP", XA_CARDINAL) == QList<quint32>{0xFFFFFFFF} &&
           states.contains(quint32(atom("_NET_WM_STATE_STICKY"))) &&
           states.contains(quint32(atom("_NET_WM_STATE_SKIP_TASKBAR")));
}

// What a window manager does when a window is withdrawn.
void forgetHints(const QWidget& window)
{
    XDeleteProperty(display(), window.winId(), atom("_NET_WM_STATE"));
    XDeleteProperty(display(), window.winId(), atom("_NET_WM_DESKTOP"));
    XSync(display(), False);
}

} // namespace

// A panel is hidden between dictations and comes back many times: each time on every workspace and
// out of the task bar, also after a change of click-through.
TEST(OverlayPanelHintsTest, EveryShowStatesTheWorkspaceHintsAgain)
{
    if (!X11FocusProbe::available()) {
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    }
    const X11OverlayWindowHints hints;
    OverlayPanel panel;
    panel.setWindowHints(&hints);
    // Without a compositor a panel shows only what it draws: this one draws its whole frame.
    auto* content = new QWidget(&panel);
    content->setAutoFillBackground(true);
    content->resize(200, 48);
    panel.showAt(QRect(20, 20, 200, 48));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    X11FocusProbe::sync();
    EXPECT_TRUE(isOnEveryWorkspace(panel));

    panel.hide();
    X11FocusProbe::sync();
    forgetHints(panel);
    panel.showAt(QRect(20, 20, 200, 48));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    X11FocusProbe::sync();
    EXPECT_TRUE(isOnEveryWorkspace(panel)) << "shown again after a hide";

    forgetHints(panel);
    panel.setClickThrough(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    X11FocusProbe::sync();
    EXPECT_TRUE(isOnEveryWorkspace(panel)) << "shown again by a change of click-through";
}

namespace {

// The rectangles of the window's input shape.
int inputRectangles(unsigned long window)
{
    int count = 0;
    int ordering = 0;
    XRectangle* rectangles = XShapeGetRectangles(display(), window, ShapeInput, &count, &ordering);
    if (rectangles) {
        XFree(rectangles);
    }
    return count;
}

bool isTransient(const QWidget& window)
{
    return !property(window, "WM_TRANSIENT_FOR", XA_WINDOW).isEmpty();
}

// A frame as a reparenting window manager puts around a window it manages.
unsigned long frameAround(const QWidget& window)
{
    const unsigned long frame =
        XCreateSimpleWindow(display(), DefaultRootWindow(display()), 20, 20, 200, 48, 0, 0, 0);
    XMapWindow(display(), frame);
    XReparentWindow(display(), window.winId(), frame, 0, 0);
    XSync(display(), False);
    return frame;
}

} // namespace

// Qt marks a tool window transient for its application's group, and KWin then hides it while
// another application is active: the overlay's mark is taken off as soon as Qt sets it.
TEST(OverlayPanelHintsTest, AnOverlayIsNoTransientOfItsApplication)
{
    if (!X11FocusProbe::available()) {
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    }
    OverlayPanel plain;
    plain.showAt(QRect(20, 20, 200, 48));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    X11FocusProbe::sync();
    ASSERT_TRUE(isTransient(plain)) << "Qt no longer marks tool windows transient";

    const X11OverlayWindowHints hints;
    OverlayPanel panel;
    panel.setWindowHints(&hints);
    for (int show = 1; show <= 2; ++show) {
        panel.showAt(QRect(20, 80, 200, 48));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            X11FocusProbe::sync();
            return !isTransient(panel);
        })) << "show "
            << show;
        panel.hide();
    }
}

// xfwm4 puts every window in a frame of its own without its input shape: the frame of a panel
// that lets clicks through gets the empty input shape too, that of a panel taking clicks none.
TEST(OverlayPanelHintsTest, AClickThroughPanelsFrameLetsClicksThrough)
{
    if (!X11FocusProbe::available()) {
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    }
    const X11OverlayWindowHints hints;
    for (const bool clickThrough : {true, false}) {
        SCOPED_TRACE(clickThrough ? "click-through" : "taking clicks");
        OverlayPanel panel;
        panel.setWindowHints(&hints);
        panel.setClickThrough(clickThrough);
        panel.showAt(QRect(20, 20, 200, 48));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        X11FocusProbe::sync();
        const unsigned long frame = frameAround(panel);
        const auto frameShape = [&] {
            X11FocusProbe::sync();
            return inputRectangles(frame);
        };
        if (clickThrough) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return frameShape() == 0; }));
        } else {
            QTest::qWait(100);
            EXPECT_GT(frameShape(), 0);
        }
        XReparentWindow(display(), panel.winId(), DefaultRootWindow(display()), 20, 20);
        XDestroyWindow(display(), frame);
        XSync(display(), False);
        EXPECT_GT(inputRectangles(DefaultRootWindow(display())), 0) << "the root lost its input shape";
    }
}

namespace {

bool isOverrideRedirect(const QWidget& window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display(), window.winId(), &attributes);
    return attributes.override_redirect != 0;
}

} // namespace

// Where the window manager gives every window it maps the keyboard (wlroots' XWayland one), the
// panels are mapped past it, each show, still with their hints; elsewhere they stay managed.
TEST(OverlayPanelHintsTest, PanelsGoUnmanagedWhereTheWindowManagerFocusesEveryWindow)
{
    if (!X11FocusProbe::available()) {
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    }
    for (const bool unmanaged : {true, false}) {
        SCOPED_TRACE(unmanaged ? "unmanaged" : "managed");
        const X11OverlayWindowHints hints(unmanaged);
        OverlayPanel panel;
        panel.setWindowHints(&hints);
        for (int show = 1; show <= 2; ++show) {
            panel.showAt(QRect(20, 20, 200, 48));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
            X11FocusProbe::sync();
            EXPECT_EQ(isOverrideRedirect(panel), unmanaged) << "show " << show;
            EXPECT_TRUE(isOnEveryWorkspace(panel)) << "show " << show;
            panel.hide();
            X11FocusProbe::sync();
        }
    }
}

namespace {

// Where the window is among the display's top-level windows, from the bottom; -1 when it is none.
qsizetype stackingPlace(unsigned long window)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display(), DefaultRootWindow(display()), &root, &parent, &children, &count)) {
        return -1;
    }
    const QList<Window> order(children, children + count);
    XFree(children);
    return order.indexOf(window);
}

} // namespace

// Where the panels go unmanaged, a managed window that is raised over the shown ones (as Sway's
// XWayland window manager raises each window it focuses, so that XWayland gave the panels' clicks
// to it) has them put back above it, in the order they had, each time.
TEST(OverlayPanelHintsTest, UnmanagedPanelsComeBackAboveAManagedWindowRaisedOverThem)
{
    if (!X11FocusProbe::available()) {
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    }
    const X11OverlayWindowHints hints(true);
    OverlayPanel first;
    OverlayPanel second;
    for (OverlayPanel* panel : {&first, &second}) {
        panel->setWindowHints(&hints);
        panel->showAt(QRect(20, 20, 200, 48));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    }
    X11FocusProbe::sync();
    const bool secondOnTop = stackingPlace(second.winId()) > stackingPlace(first.winId());

    // Another client's window, neither unmanaged nor one of the panels.
    Display* other = XOpenDisplay(DisplayString(display()));
    ASSERT_NE(other, nullptr);
    const Window managed = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 400, 300, 0, 0, 0);
    const auto panelsOnTop = [&] {
        const qsizetype under = stackingPlace(managed);
        const qsizetype firstAt = stackingPlace(first.winId());
        const qsizetype secondAt = stackingPlace(second.winId());
        return firstAt > under && secondAt > under && (secondAt > firstAt) == secondOnTop;
    };
    XMapRaised(other, managed);
    XSync(other, False);
    EXPECT_TRUE(QTest::qWaitFor(panelsOnTop, 10000)) << "mapped over the panels";
    XRaiseWindow(other, managed);
    XSync(other, False);
    EXPECT_TRUE(QTest::qWaitFor(panelsOnTop, 10000)) << "raised over the panels again";
    XDestroyWindow(other, managed);
    XCloseDisplay(other);
}
