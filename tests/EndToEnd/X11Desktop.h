#pragma once

#include <QList>
#include <QSet>
#include <QtGlobal>

#include <optional>

struct _XDisplay;

// The test's own connection to the X display, in the role of the user and the window manager:
// finds a process's windows, gives a window the keyboard focus (there is no window manager under
// Xvfb, so it sets the input focus itself, as a click-to-focus manager would), and presses keys
// through the XTEST extension. Key codes are X11 key codes. Keys still held are released when the
// object is destroyed, so a failed test never leaves a key down on the display.
class X11Desktop
{
public:
    X11Desktop();
    ~X11Desktop();
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    // The display is open and offers XTEST.
    bool isAvailable() const { return m_display && m_hasXTest; }

    // The viewable top-level windows whose _NET_WM_PID is the process id, largest first.
    QList<quint64> windowsOf(qint64 pid) const;
    bool isViewable(quint64 window) const;
    // Raises the window and gives it the input focus; true once the server reports it focused.
    bool focus(quint64 window);
    quint64 focusedWindow() const;

    quint32 keycodeOf(quint64 keysym) const;
    void press(quint32 keycode);
    void release(quint32 keycode);
    void tap(quint32 keycode);

private:
    std::optional<qint64> windowPid(quint64 window) const;
    qint64 area(quint64 window) const;

    _XDisplay* m_display = nullptr;
    bool m_hasXTest = false;
    QSet<quint32> m_held;
};
