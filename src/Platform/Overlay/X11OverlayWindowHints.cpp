#include "Platform/Overlay/X11OverlayWindowHints.h"

#include <QGuiApplication>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <array>

namespace {

Display* x11Display()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

Atom atom(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}

} // namespace

void X11OverlayWindowHints::apply(QWindow& window) const
{
    Display* display = x11Display();
    if (!display) {
        return;
    }
    const auto id = static_cast<Window>(window.winId());
    // All workspaces, in the EWMH sense.
    const long allDesktops = 0xFFFFFFFF;
    XChangeProperty(display, id, atom(display, "_NET_WM_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&allDesktops), 1);
    // Qt merges its own states (above) into whatever the property holds when it maps the window.
    const std::array<Atom, 3> states{atom(display, "_NET_WM_STATE_STICKY"),
                                     atom(display, "_NET_WM_STATE_SKIP_TASKBAR"),
                                     atom(display, "_NET_WM_STATE_SKIP_PAGER")};
    XChangeProperty(display, id, atom(display, "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), int(states.size()));
    XFlush(display);
}

bool X11OverlayWindowHints::compositorRunning() const
{
    Display* display = x11Display();
    if (!display) {
        return true;
    }
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    return XGetSelectionOwner(display, atom(display, selection.constData())) != None;
}
