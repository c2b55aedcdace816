#include "App/FirstWindowExit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

class ExitOnExpose : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return false;
    }
};

} // namespace

void exitOnceExposedIfAsked(QWidget& window)
{
    if (qEnvironmentVariable("KESTRO_EXIT_ON_FIRST_WINDOW") != QLatin1String("1")) {
        return;
    }
    QWindow* handle = window.windowHandle();
    if (handle == nullptr) {
        return;
    }
    if (handle->isExposed()) {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        return;
    }
    handle->installEventFilter(new ExitOnExpose(handle));
}
