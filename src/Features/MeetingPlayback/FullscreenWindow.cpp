/*
 * Provides a black window that reports Escape through a signal and leaves the response to its
 * listener, but closes itself once it has left full screen.
 */
#include "Features/MeetingPlayback/FullscreenWindow.h"

#include "Features/MeetingPlayback/MeetingFullscreen.h"

#include <QKeyEvent>
#include <QTimer>
#include <QWindowStateChangeEvent>

FullscreenWindow::FullscreenWindow()
{
    setObjectName(QString::fromLatin1(MeetingFullscreen::kIdentifier));
    // Closing deletes the object, so it must be created with new, and a plain pointer to it
    // dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
}

void FullscreenWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    Q_EMIT cancelled();
}

void FullscreenWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) {
        return;
    }
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // The window manager (or the user) took the window out of full screen: the player ends.
    if (change->oldState().testFlag(Qt::WindowFullScreen) && !windowState().testFlag(Qt::WindowFullScreen)) {
        // The close waits for the event loop, so the window is not closed while still handling its
        // state change. Minimising that keeps the full-screen flag does not get here.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}
