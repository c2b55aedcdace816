#include "App/FirstWindowExit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

enum class When
{
    // On the event loop's next turn.
    nextTurn,
    // While the expose is handled, before the event loop runs anything queued with it.
    atOnce,
};

void run(std::function<void()> then, When when)
{
    if (when == When::atOnce) {
        then();
        return;
    }
    QTimer::singleShot(0, qApp, std::move(then));
}

class OnExpose : public QObject
{
public:
    OnExpose(QWindow* window, std::function<void()> then, When when)
        : QObject(window), m_then(std::move(then)), m_when(when)
    {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            run(std::move(m_then), m_when);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_then;
    When m_when;
};

void whenExposed(QWidget& window, std::function<void()> then, When when)
{
    QWindow* handle = window.windowHandle();
    if (handle == nullptr) {
        return;
    }
    if (handle->isExposed()) {
        run(std::move(then), when);
        return;
    }
    handle->installEventFilter(new OnExpose(handle, std::move(then), when));
}

} // namespace

void onceExposed(QWidget& window, std::function<void()> then)
{
    whenExposed(window, std::move(then), When::nextTurn);
}

bool exitOnFirstWindowAsked()
{
    return qEnvironmentVariable("KESTRO_EXIT_ON_FIRST_WINDOW") == QLatin1String("1");
}

void exitOnceExposedIfAsked(QWidget& window)
{
    if (!exitOnFirstWindowAsked()) {
        return;
    }
    // The timing ends at the window: nothing that waits for the first window starts.
    whenExposed(
        window, [] { QCoreApplication::exit(0); }, When::atOnce);
}
