#pragma once

#include <QRect>

#include <optional>

#include <X11/Xlib.h>

// Where the X server has a window's content, in root coordinates, while the window is viewable.
inline std::optional<QRect> viewablePlace(Display* display, unsigned long window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
        return std::nullopt;
    }
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return QRect(x, y, attributes.width, attributes.height);
}
