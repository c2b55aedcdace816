#pragma once

class QWidget;

// Brings one of the application's windows to the user: shown, out of its minimised state, raised
// and given the keyboard focus (as far as the window manager lets an application take it).
class WindowActivation
{
public:
    static void bringToFront(QWidget& window);
};
