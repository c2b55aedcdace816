/*
 * Everything goes through one guarded pointer to the window: showing does nothing while it is set,
 * and leaving does nothing while it is null. The view's exit callback and the window's cancelled
 * signal both end in the same exit call. A new player can open only once the previous window
 * object is destroyed.
 */
#include "Features/MeetingPlayback/MeetingFullscreen.h"

#include "Features/MeetingPlayback/FullscreenWindow.h"
#include "Features/MeetingPlayback/MeetingFullscreenView.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The pointer turns null by itself when the window is destroyed, so no code here resets it.
QPointer<FullscreenWindow>& openFullscreenWindow()
{
    static QPointer<FullscreenWindow> window;
    return window;
}

} // namespace

void MeetingFullscreen::show(const Meeting& meeting, PlaybackClock& clock)
{
    if (openFullscreenWindow()) {
        return;
    }
    auto* window = new FullscreenWindow;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the window falls back to 1440 by 900 at the origin.
    window->setGeometry(screen ? screen->geometry() : QRect(0, 0, 1440, 900));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MeetingFullscreenView(
        meeting, clock, [] { MeetingFullscreen::exit(); }, window));
    QObject::connect(window, &FullscreenWindow::cancelled, window, [] { MeetingFullscreen::exit(); });
    openFullscreenWindow() = window;
    window->showFullScreen();
    window->raise();
    window->activateWindow();
}

void MeetingFullscreen::exit()
{
    FullscreenWindow* window = openFullscreenWindow();
    if (!window) {
        return;
    }
    // Leaving full screen ends the player, so the window goes with it at once: a window manager that
    // never granted full screen still lets Escape close it.
    window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
    window->close();
}

FullscreenWindow* MeetingFullscreen::window()
{
    return openFullscreenWindow();
}
