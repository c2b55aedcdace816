#include "Platform/X11/X11WindowFrameSource.h"

#include "Platform/X11/X11ErrorTrap.h"

#include <X11/Xlib.h>

namespace {

constexpr quint64 kMaxWindowId = 0x1FFFFFFF;

} // namespace

std::optional<QRect> X11WindowFrameSource::frame(quint64 windowId) const
{
    // An X window's id has 29 bits; a larger one (a native Wayland window's, as the compositor
    // reports it) would name another window once cut to the protocol's 32 bits.
    if (windowId == 0 || windowId > kMaxWindowId)
        return std::nullopt;
    Display* display = m_connection.display();
    if (!display)
        return std::nullopt;
    const X11ErrorTrap trap(display);
    XWindowAttributes attributes{};
    Window child = 0;
    int x = 0;
    int y = 0;
    if (!XGetWindowAttributes(display, Window(windowId), &attributes) ||
        !XTranslateCoordinates(display, Window(windowId), DefaultRootWindow(display), 0, 0, &x, &y, &child) ||
        trap.failed())
        return std::nullopt;
    return QRect(x, y, attributes.width, attributes.height);
}
