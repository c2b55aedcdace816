/*
 * Asks the X server for the focus over Qt's own connection, so available() must have returned true
 * before the other calls, which use the display unchecked.
 */
#include "X11FocusProbe.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>

#include <X11/Xlib.h>

namespace {

Display* display()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

} // namespace

bool X11FocusProbe::available()
{
    return display() != nullptr;
}

quint64 X11FocusProbe::focusedWindow()
{
    Window window = 0;
    int revert = 0;
    XGetInputFocus(display(), &window, &revert);
    return window;
}

void X11FocusProbe::sync()
{
    // The round trip comes first, so the events these requests caused have already arrived when Qt
    // processes its queue.
    XSync(display(), False);
    QCoreApplication::processEvents();
    QTest::qWait(0);
}

bool X11FocusProbe::focusClient(QWidget& client)
{
    client.setWindowTitle("test client");
    client.resize(300, 200);
    client.show();
    if (!QTest::qWaitForWindowExposed(&client)) {
        return false;
    }
    client.activateWindow();
    const quint64 clientId = client.winId();
    return QTest::qWaitFor([clientId] { return focusedWindow() == clientId; }, 5000);
}
