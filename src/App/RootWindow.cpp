#include "App/RootWindow.h"

#include "Core/Base/LogCategory.h"
#include "Core/DockVisibilityService.h"
#include "Services/System/WindowActivation.h"

#include <QAction>
#include <QEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QStackedWidget>
#include <QWindow>

KESTRO_LOGGING_CATEGORY(lcRootWindow, "MainWindow")

RootWindow::RootWindow(QWidget* parent) : QMainWindow(parent), m_stack(new QStackedWidget(this))
{
    setObjectName(QLatin1String(DockVisibilityService::mainWindowName));
    setWindowTitle(QStringLiteral("Kestro"));
    setCentralWidget(m_stack);
    resize(defaultSize);
    auto* quit = new QAction(this);
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, &RootWindow::quitRequested);
    addAction(quit);
}

void RootWindow::setScreen(QWidget* screen)
{
    QWidget* previous = m_stack->currentWidget();
    if (previous == screen) {
        return;
    }
    m_stack->addWidget(screen);
    m_stack->setCurrentWidget(screen);
    if (previous) {
        m_stack->removeWidget(previous);
        previous->deleteLater();
    }
}

QWidget* RootWindow::currentScreen() const
{
    return m_stack->currentWidget();
}

// A window manager places a window it maps again as it places a new one (by the pointer, which is
// by the tray then) unless the window names its place, as a restored geometry does.
void RootWindow::bringToFront()
{
    if (!isVisible() && !m_leftAs.isEmpty()) {
        restoreGeometry(m_leftAs);
        if (QWindow* handle = windowHandle(); handle && !isMaximized() && !isFullScreen()) {
            handle->setGeometry(geometry());
        }
    }
    WindowActivation::bringToFront(*this);
}

void RootWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) {
        Q_EMIT shown();
    }
}

// The application never minimises its window itself: the log says when the window manager did, or
// gave it back, with the X window's id (a request meant for an earlier run's window may carry it).
void RootWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) {
        return;
    }
    const bool wasMinimised =
        static_cast<QWindowStateChangeEvent*>(event)->oldState().testFlag(Qt::WindowMinimized);
    if (isMinimized() == wasMinimised) {
        return;
    }
    qCInfo(lcRootWindow).noquote() << (isMinimized() ? "The main window is minimised"
                                                     : "The main window is no longer minimised")
                                   << QStringLiteral("(X window 0x%1)").arg(internalWinId(), 0, 16);
}

void RootWindow::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    if (!event->spontaneous()) {
        m_leftAs = saveGeometry();
        Q_EMIT hidden();
    }
}
