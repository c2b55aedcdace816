#include "Services/System/WindowActivation.h"

#include <QWidget>

void WindowActivation::bringToFront(QWidget& window)
{
    window.show();
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.raise();
    window.activateWindow();
}
