#include "PreviewSupport/Playground/DSMotionPlaygroundWindow.h"

#include "PreviewSupport/Playground/DSPlayground.h"
#include "Services/System/WindowActivation.h"

#include <QApplication>
#include <QPointer>

namespace {

QPointer<QWidget>& playgroundWindow()
{
    static QPointer<QWidget> window;
    return window;
}

QWidget* makePlaygroundWindow()
{
    auto* window = new DSPlayground;
    window->setObjectName(QLatin1String(DSMotionPlaygroundWindow::identifier));
    window->setWindowTitle(QStringLiteral("Стенд дизайна"));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->adjustSize();
    // A window without a parent: the pending deletions run once the event loop has ended, while
    // the application object still exists.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    return window;
}

} // namespace

void DSMotionPlaygroundWindow::show()
{
    QPointer<QWidget>& window = playgroundWindow();
    if (!window) {
        window = makePlaygroundWindow();
    }
    WindowActivation::bringToFront(*window);
}

QWidget* DSMotionPlaygroundWindow::window()
{
    return playgroundWindow();
}
