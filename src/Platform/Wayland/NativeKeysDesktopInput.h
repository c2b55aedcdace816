#pragma once

#include "Platform/DesktopInput.h"

class ActiveWindowTracker;

// The common part of the UI actuator's input in a Wayland session whose keys reach native windows
// by a road of their own: the pointer, the window list and the windows' activation and closing stay
// with the X11 input it is given (XWayland); the process in front is the one the tracker `front`
// names (native windows included), else the X server's.
class NativeKeysDesktopInput : public DesktopInput
{
public:
    void movePointer(QPoint position) override { m_x11.movePointer(position); }
    void button(Button button, bool pressed) override { m_x11.button(button, pressed); }
    void wheel(int dy, int dx) override { m_x11.wheel(dy, dx); }
    QList<Window> windows() override { return m_x11.windows(); }
    qint64 activeProcess() override;
    unsigned long activeWindow() override;
    unsigned long topLevelOf(unsigned long window) override { return m_x11.topLevelOf(window); }
    void activate(unsigned long window) override { m_x11.activate(window); }
    void close(unsigned long window) override { m_x11.close(window); }

protected:
    NativeKeysDesktopInput(DesktopInput& x11, const ActiveWindowTracker* front) : m_x11(x11), m_front(front)
    {}

    DesktopInput& m_x11;

private:
    const ActiveWindowTracker* m_front;
};
