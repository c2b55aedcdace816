#pragma once

#include <QString>
#include <QtGlobal>

// A test's own connection to the X server of $DISPLAY: it types keys through XTest (Linux key
// codes), opens plain windows and, playing the window manager's part, marks one active.
class XTestDisplay
{
public:
    XTestDisplay();
    ~XTestDisplay();
    XTestDisplay(const XTestDisplay&) = delete;
    XTestDisplay& operator=(const XTestDisplay&) = delete;

    // False when there is no display or it lacks XTest; the test should skip.
    bool isUsable() const;

    void press(quint16 keyCode);
    void release(quint16 keyCode);
    void tap(quint16 keyCode);

    // A mapped top-level window with this WM_CLASS and _NET_WM_PID; returns its id.
    quint64 openWindow(const QString& instance, const QString& className, qint64 pid);
    void closeWindow(quint64 window);
    void setActiveWindow(quint64 window);
    // Writes the window's _NET_WM_STATE as a window manager does when it enters or leaves full screen.
    void setFullScreen(quint64 window, bool fullScreen);

private:
    void* m_display = nullptr;
    bool m_hasXTest = false;
};
