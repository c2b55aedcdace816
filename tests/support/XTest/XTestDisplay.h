#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QtGlobal>

struct _XDisplay;

// A test's own connection to the X server of $DISPLAY: it types keys through XTest (Linux key
// codes), opens plain windows and, playing the window manager's part, marks one active. Keys still
// held are released when the object is destroyed, so a failed test never leaves a key down.
class XTestDisplay
{
public:
    XTestDisplay();
    ~XTestDisplay();
    XTestDisplay(const XTestDisplay&) = delete;
    XTestDisplay& operator=(const XTestDisplay&) = delete;

    // False when there is no display or it lacks XTest; the test should skip.
    bool isUsable() const;
    // The connection, for a test's own requests; null without a display.
    _XDisplay* display() const { return m_display; }

    void press(quint16 keyCode);
    void release(quint16 keyCode);
    void tap(quint16 keyCode);
    // Moves the pointer to the point of the screen (X coordinates) and clicks the first button there.
    void click(int x, int y);
    // The pointer and its first button, one step at a time (a drag is a press, moves, a release).
    void movePointer(int x, int y);
    void pressButton();
    void releaseButton();

    // A mapped top-level window with this WM_CLASS and _NET_WM_PID; returns its id.
    quint64 openWindow(const QString& instance, const QString& className, qint64 pid);
    void closeWindow(quint64 window);
    void setActiveWindow(quint64 window);
    // Lists these windows as the window manager's clients (_NET_CLIENT_LIST on the root window).
    void setClientList(const QList<quint64>& windows);
    // Writes the window's _NET_WM_STATE as a window manager does when it enters or leaves full screen.
    void setFullScreen(quint64 window, bool fullScreen);

private:
    void sendKey(quint16 keyCode, bool down);

    _XDisplay* m_display = nullptr;
    bool m_hasXTest = false;
    QSet<quint16> m_held;
};
