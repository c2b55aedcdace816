#include "App/RootWindow.h"

#include "Core/DockVisibilityService.h"
#include "Services/System/WindowActivation.h"

#include <QAction>
#include <QHideEvent>
#include <QShowEvent>
#include <QStackedWidget>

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

void RootWindow::bringToFront()
{
    WindowActivation::bringToFront(*this);
}

void RootWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) {
        Q_EMIT shown();
    }
}

void RootWindow::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    if (!event->spontaneous()) {
        Q_EMIT hidden();
    }
}
