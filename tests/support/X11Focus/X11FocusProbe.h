#pragma once

#include <QWidget>

#include <QtGlobal>

// Reads the keyboard focus from the X server itself, not from Qt's idea of the active window, and
// provides the user's window that holds it.
class X11FocusProbe
{
public:
    // False without an X server (outside xvfb-run).
    static bool available();
    // The window that holds the X keyboard focus.
    static quint64 focusedWindow();
    // Waits until the server has handled every request and Qt has seen its events.
    static void sync();

    // Shows a plain window, gives it the focus and waits until the server agrees; false when it
    // never does.
    static bool focusClient(QWidget& client);
};
