/*
 * Derives the running applications from the desktop's window list and brings one of them to the
 * front. Nothing is cached: each query reads the windows anew, so two calls in a row may differ.
 * For input, takeFront raises the application through bringToFront, waits until a window holds the
 * keyboard and answers a Front, which road then turns into an InputRoad. The coroutines guard
 * themselves with a QPointer, as this object can go away while they are suspended.
 */
#include "Services/UIActuation/UIAppFront.h"

#include "Core/Base/LogCategory.h"
#include "Core/Base/PauseFor.h"

#include <QPointer>

#include <algorithm>

KESTRO_DECLARE_LOGGING_CATEGORY(lcComputerControl)

UIAppFront::UIAppFront(DesktopInput& input, InputGrabs& grabs, const UIElementRegistry& registry,
                       qint64 ownPid, UIActionTiming timing, QObject* parent)
    : QObject(parent), m_input(input), m_grabs(grabs), m_registry(registry), m_ownPid(ownPid),
      m_timing(timing)
{}

// Both waits, first for the process and then for its window, share this timing.
InputRoad::FrontWait UIAppFront::frontWait() const
{
    return InputRoad::FrontWait{m_timing.frontPoll, m_timing.frontPolls};
}

// Filtering keeps the order of the list, which the "first match" searches below rely on.
QList<DesktopInput::Window> UIAppFront::appWindows()
{
    QList<DesktopInput::Window> windows = m_input.windows();
    windows.removeIf([](const DesktopInput::Window& window) { return window.desktopPart; });
    return windows;
}

// One entry per process, named by its first window: windows of processes 7, 9, 7 give 7 and 9.
QList<UIAppFront::RunningApp> UIAppFront::runningApps()
{
    QList<RunningApp> apps;
    for (const DesktopInput::Window& window : appWindows()) {
        if (window.processId <= 0 || window.processId == m_ownPid ||
            std::any_of(apps.cbegin(), apps.cend(),
                        [&](const RunningApp& app) { return app.pid == window.processId; })) {
            continue;
        }
        apps.append({window.processId, window.appName, window.appName.toLower()});
    }
    return apps;
}

// Tries the strict tests before the loose one, so an exact name wins over a partial one further
// forward: "term" picks "Term" even when "XTerm" is in front of it.
std::optional<UIAppFront::RunningApp> UIAppFront::runningApp(const QString& name)
{
    const QString wanted = name.toLower();
    // An empty name names no application (it would be part of every name).
    if (wanted.isEmpty()) {
        return std::nullopt;
    }
    // Read once, so that all the tests see the same list.
    const QList<RunningApp> apps = runningApps();
    // Answers a copy, which stays valid after the list is gone.
    const auto first = [&](auto&& test) -> std::optional<RunningApp> {
        const auto found = std::find_if(apps.cbegin(), apps.cend(), test);
        return found == apps.cend() ? std::nullopt : std::optional<RunningApp>(*found);
    };
    if (const auto byId =
            first([&](const RunningApp& app) { return !app.id.isEmpty() && app.id == wanted; })) {
        return byId;
    }
    if (const auto byName = first(
            [&](const RunningApp& app) { return !app.name.isEmpty() && app.name.toLower() == wanted; })) {
        return byName;
    }
    return first(
        [&](const RunningApp& app) { return !app.name.isEmpty() && app.name.toLower().contains(wanted); });
}

// Minimised windows are included, and this application's own pid is not filtered out here.
QList<DesktopInput::Window> UIAppFront::windowsOf(qint64 pid)
{
    QList<DesktopInput::Window> windows;
    for (const DesktopInput::Window& window : appWindows()) {
        if (window.processId == pid) {
            windows.append(window);
        }
    }
    return windows;
}

// Uses the unfiltered list, so a process that owns only a desktop part counts as running too.
bool UIAppFront::isRunning(qint64 pid)
{
    const QList<DesktopInput::Window> windows = m_input.windows();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [pid](const DesktopInput::Window& window) { return window.processId == pid; });
}

// While this application is itself in front, the search moves on to the first window of another
// process that is not minimised.
qint64 UIAppFront::targetApplication()
{
    const qint64 active = m_input.activeProcess();
    if (active > 0 && active != m_ownPid) {
        return active;
    }
    for (const DesktopInput::Window& window : appWindows()) {
        if (window.processId > 0 && window.processId != m_ownPid && !window.minimized) {
            return window.processId;
        }
    }
    return 0;
}

qint64 UIAppFront::observedApp()
{
    // The stored observation wins even if another application has come forward since.
    if (const std::optional<UIObservation> last = m_registry.last(); last && last->pid > 0) {
        return last->pid;
    }
    return targetApplication();
}

QString UIAppFront::appName(qint64 pid)
{
    for (const DesktopInput::Window& window : appWindows()) {
        if (window.processId == pid && !window.appName.isEmpty()) {
            return window.appName;
        }
    }
    return QString::number(pid);
}

QStringList UIAppFront::windowTitles(qint64 pid)
{
    QStringList titles;
    for (const DesktopInput::Window& window : appWindows()) {
        // Blank titles are left out, so there may be fewer titles than windows.
        if (window.processId == pid && !window.title.trimmed().isEmpty()) {
            titles.append(window.title.trimmed());
        }
    }
    return titles;
}

QCoro::Task<bool> UIAppFront::bringToFront(qint64 pid, unsigned long window, const UIActionStops* stops)
{
    QPointer self(this);
    if (pid <= 0) {
        co_return false;
    }
    // The shortcut is only for a call that names no window: with one named, another window of the
    // same process may be the active one.
    if (window == 0 && m_input.activeProcess() == pid) {
        co_return true;
    }
    // A window shown on screen is preferred to a minimised one.
    for (const DesktopInput::Window& candidate : appWindows()) {
        // Testing for 0 inside the loop makes the first match stick. The next loop accepts
        // minimised windows and does nothing if this one found a window.
        if (window == 0 && candidate.processId == pid && !candidate.minimized) {
            window = candidate.id;
        }
    }
    for (const DesktopInput::Window& candidate : appWindows()) {
        if (window == 0 && candidate.processId == pid) {
            window = candidate.id;
        }
    }
    if (window == 0) {
        co_return false;
    }
    m_input.activate(window);
    // The wait is for the process to be active, not for the particular window. A destroyed object
    // also ends it, which is why that is checked before the result is used.
    const bool inFront = co_await InputRoad::waitUntil(
        [self, pid]() -> QCoro::Task<bool> { co_return !self || self->m_input.activeProcess() == pid; },
        [self, stops] { return !self || UIActionSupport::stopped(stops); }, frontWait());
    if (!self) {
        co_return false;
    }
    if (!inFront) {
        // A stop is an expected end and is not logged.
        if (!UIActionSupport::stopped(stops)) {
            qCCritical(lcComputerControl, "не вывести вперёд %s", qPrintable(appName(pid)));
        }
        co_return false;
    }
    co_await pauseFor(m_timing.frontSettle);
    // The object may go away or a stop may come during the pause, so both are checked again.
    co_return self && !UIActionSupport::stopped(stops);
}

QCoro::Task<std::optional<UIAppFront::Front>> UIAppFront::takeFront(qint64 pid)
{
    QPointer self(this);
    if (!co_await bringToFront(pid) || !self) {
        co_return std::nullopt;
    }
    // The window manager names the active window a little before the keyboard focus reaches it.
    bool left = false;
    // Ends when the application lost the front, when some window holds the keyboard, or when the
    // desktop lists no window for the process; in that last case the Front may carry window 0.
    // "left" is captured by reference and lives in this coroutine's frame, which stays suspended
    // for the whole wait.
    const bool named = co_await InputRoad::waitUntil(
        [self, pid, &left]() -> QCoro::Task<bool> {
            left = self->m_input.activeProcess() != pid;
            co_return left || self->m_input.activeWindow() != 0 || self->windowsOf(pid).isEmpty();
        },
        [self] { return !self; }, frontWait());
    if (!self) {
        co_return std::nullopt;
    }
    // A wait that ended because the application lost the front is a failure too.
    if (named && !left) {
        co_return Front{pid, m_input.activeWindow()};
    }
    qCCritical(lcComputerControl, "ни одно окно %s не получило клавиатуру", qPrintable(appName(pid)));
    co_return std::nullopt;
}

// Only builds the road. The stops pointer is captured as it is, so it must outlive the road.
InputRoad UIAppFront::road(const Front& front, const UIActionStops* stops)
{
    return InputRoad(
        InputRoad::Platform{m_input, m_grabs},
        InputRoad::Target{
            front.pid, front.window, [stops] { return UIActionSupport::stopped(stops); }, {}, this});
}
