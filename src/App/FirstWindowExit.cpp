#include "App/FirstWindowExit.h"

#include "Core/Base/LogCategory.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

KESTRO_LOGGING_CATEGORY(lcFirstWindow, "FirstWindow")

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

// Runs its work once, at the window's first expose or, with a ceiling, once the ceiling has passed
// without one, whichever comes first.
class OnExpose : public QObject
{
public:
    OnExpose(QWindow* window, std::function<void()> then, When when)
        : QObject(window), m_then(std::move(then)), m_when(when)
    {}

    void runAfterAtMost(std::chrono::milliseconds ceiling)
    {
        QTimer::singleShot(ceiling, this, [this, ceiling] {
            qCInfo(lcFirstWindow) << "The first window was not exposed within" << ceiling.count()
                                  << "ms: what waits for it starts anyway";
            finish();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            finish();
        }
        return false;
    }

private:
    void finish()
    {
        if (!m_then) {
            return;
        }
        parent()->removeEventFilter(this);
        run(std::exchange(m_then, {}), m_when);
        deleteLater();
    }

    std::function<void()> m_then;
    When m_when;
};

OnExpose* whenExposed(QWidget& window, std::function<void()> then, When when)
{
    QWindow* handle = window.windowHandle();
    if (handle == nullptr) {
        return nullptr;
    }
    if (handle->isExposed()) {
        run(std::move(then), when);
        return nullptr;
    }
    auto* watch = new OnExpose(handle, std::move(then), when);
    handle->installEventFilter(watch);
    return watch;
}

} // namespace

void onceExposed(QWidget& window, std::chrono::milliseconds ceiling, std::function<void()> then)
{
    if (OnExpose* watch = whenExposed(window, std::move(then), When::nextTurn)) {
        watch->runAfterAtMost(ceiling);
    }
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
