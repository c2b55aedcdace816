#include "Platform/X11Capture/X11ScreenCaptureSource.h"

#include "Platform/X11/X11ErrorTrap.h"
#include "Platform/X11/X11Property.h"
#include "Platform/X11Capture/X11ScreenCaptureStream.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <memory>
#include <unistd.h>

namespace {

struct DisplayClose
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};

QList<ScreenCaptureTarget> windows(Display* display)
{
    const Window root = DefaultRootWindow(display);
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom pid = XInternAtom(display, "_NET_WM_PID", False);
    QList<ScreenCaptureTarget> result;
    for (const unsigned long window :
         X11Property::read(display, root, clientList, XA_WINDOW, 4096).cardinals()) {
        const auto owner = X11Property::read(display, window, pid, XA_CARDINAL, 1).cardinals();
        if (!owner.empty() && owner.front() == static_cast<unsigned long>(getpid())) {
            continue;
        }
        const X11ErrorTrap trap(display);
        XWindowAttributes attributes{};
        Window child = 0;
        int x = 0;
        int y = 0;
        if (!XGetWindowAttributes(display, Window(window), &attributes) ||
            !XTranslateCoordinates(display, Window(window), root, 0, 0, &x, &y, &child) || trap.failed()) {
            continue;
        }
        ScreenCaptureTarget target;
        target.kind = ScreenCaptureTarget::Kind::Window;
        target.windowId = window;
        target.processId = owner.empty() ? 0 : qint64(owner.front());
        target.geometry = QRect(x, y, attributes.width, attributes.height);
        target.title = X11Property::read(display, window, name, utf8, 1024).utf8();
        result.append(target);
    }
    return result;
}

QList<ScreenCaptureTarget> screens(Display* display)
{
    QList<ScreenCaptureTarget> result;
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    for (int i = 0; i < count; ++i) {
        ScreenCaptureTarget target;
        target.geometry = QRect(monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height);
        char* name = XGetAtomName(display, monitors[i].name);
        target.title = QString::fromUtf8(name ? name : "");
        XFree(name);
        result.append(target);
    }
    if (monitors) {
        XRRFreeMonitors(monitors);
    }
    if (result.isEmpty()) {
        const int screen = DefaultScreen(display);
        ScreenCaptureTarget target;
        target.geometry = QRect(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
        result.append(target);
    }
    return result;
}

} // namespace

QList<ScreenCaptureTarget> X11ScreenCaptureSource::targets()
{
    X11ErrorTrap::install();
    const std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(nullptr));
    if (!display) {
        return {};
    }
    return windows(display.get()) + screens(display.get());
}

std::unique_ptr<ScreenCaptureStream> X11ScreenCaptureSource::createStream()
{
    return std::make_unique<X11ScreenCaptureStream>();
}
