#include "App/FirstWindowExit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

class OnExpose : public QObject
{
public:
    OnExpose(QWindow* window, std::function<void()> then) : QObject(window), m_then(std::move(then)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, std::move(m_then));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

} // namespace

void onceExposed(QWidget& window, std::function<void()> then)
{
    QWindow* handle = window.windowHandle();
    if (handle == nullptr) {
        return;
    }
    if (handle->isExposed()) {
        QTimer::singleShot(0, qApp, std::move(then));
        return;
    }
    handle->installEventFilter(new OnExpose(handle, std::move(then)));
}

void exitOnceExposedIfAsked(QWidget& window)
{
    if (qEnvironmentVariable("KESTRO_EXIT_ON_FIRST_WINDOW") != QLatin1String("1")) {
        return;
    }
    onceExposed(window, [] { QCoreApplication::exit(0); });
}
