#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

// The top-level windows of a Wayland session, native and XWayland ones alike, as the compositor
// tells them through an interface of its own (Sway's IPC socket, KWin's scripting). The list is
// kept from the compositor's reports, so reading it asks the compositor nothing; activate() and
// close() are asked without waiting for the answer. Main thread.
class CompositorWindows : public QObject
{
    Q_OBJECT

public:
    // A native window's id has this bit set. An XWayland window keeps its X window's id, so what
    // the X server does with windows (their pictures, activation) still reaches it.
    static constexpr quint64 kNativeWindow = quint64(1) << 40;

    struct Window
    {
        quint64 id = 0;
        qint64 processId = 0;
        QString title;
        // The Wayland application id of a native window, the class name (WM_CLASS) of an X one.
        QString appId;
        // Where the window lies, in the desktop's coordinates; empty when the compositor does not
        // say (a minimised window).
        QRect frame;
        bool minimized = false;
        bool fullScreen = false;

        bool operator==(const Window&) const = default;
    };

    using QObject::QObject;

    static bool isNative(quint64 id) { return (id & kNativeWindow) != 0; }

    // Connects and asks for the first report; false when the compositor cannot be reached.
    virtual bool start() = 0;
    // The windows the compositor last reported, the active one first, the others front to back as
    // far as the compositor tells; empty before the first report.
    virtual QList<Window> windows() const = 0;
    // The active window's id; 0 while none has the focus or before the first report.
    virtual quint64 activeWindow() const = 0;
    virtual void activate(quint64 id) = 0;
    // Asks the window to close, as its close button would.
    virtual void close(quint64 id) = 0;

Q_SIGNALS:
    // The list, a window's title or frame, or the active window changed.
    void windowsChanged();
};
