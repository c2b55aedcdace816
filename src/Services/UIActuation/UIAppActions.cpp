/*
 * Runs the actions on applications, windows and menus from JSON parameters and answers with a
 * UIActionResult. Menu work is one lambda handed to the accessibility layer, which walks the tree
 * on its own thread. Window work goes through UIAppFront for finding and raising, and through
 * DesktopInput for closing. The actions that raise a window go through toFront, which turns a lost
 * object, a stop or a failed raise into the answer. Coroutines take their parameters by value,
 * since they go on after the call that started them has returned.
 */
#include "Services/UIActuation/UIAppActions.h"

#include "Core/Base/LenientJson.h"
#include "Core/Base/PauseFor.h"
#include "Services/UIActuation/UIActionParams.h"
#include "Services/UIActuation/UIAppFront.h"
#include "Services/UIActuation/UIAttributes.h"
#include "Services/UIActuation/UIMenuReader.h"

#include <QJsonArray>
#include <QPointer>

#include <QCoro/QCoroFuture>

#include <cmath>
#include <thread>

using namespace UIActionSupport;

namespace {

// Caps the list in the "not found" answer: a menu of 60 entries names its first 40.
constexpr int kMenuTitlesShown = 40;
// How long a submenu that opens on demand is waited for, on the accessibility layer's thread.
constexpr int kMenuOpenPolls = 10;
// With 10 polls, one menu level sleeps 300 ms at most, on top of the time the reads take.
constexpr std::chrono::milliseconds kMenuOpenPoll{30};
// Used when "seconds" yields no number, or one that is not finite.
constexpr double kDefaultWaitSeconds = 1;
constexpr double kMaxWaitSeconds = 30;

} // namespace

// The three references and the stops pointer are kept, not owned, so they must outlive this
// object. The mask is held by value.
UIAppActions::UIAppActions(Accessibility& accessibility, DesktopInput& input, UIAppFront& front,
                           UITextMask mask, const UIActionStops* stops, QObject* parent)
    : QObject(parent), m_accessibility(accessibility), m_input(input), m_front(front),
      m_mask(std::move(mask)), m_stops(stops)
{}

// Reads the top level of the menu bar and opens nothing. A failed request and an application
// without a menu bar both give an empty list, so a caller cannot tell them apart.
QCoro::Task<QStringList> UIAppActions::menuTitles(qint64 pid)
{
    // The lambda captures the pid alone because it runs on another thread. Nothing after the wait
    // touches a member.
    const auto reply =
        co_await m_accessibility.request<QStringList>(kActionTimeLimit, [pid](AccessibleTree& tree) {
            UIMenuReader reader(tree);
            QStringList titles;
            if (const std::optional<AccessibleRef> bar = reader.menuBar(pid)) {
                for (const auto& entry : reader.menuEntries(*bar)) {
                    if (!entry.first.isEmpty()) {
                        titles.append(entry.first);
                    }
                }
            }
            return titles;
        });
    co_return reply ? *reply : QStringList();
}

// The titles of "path": an array of strings as they are, or a string split at ">" with each
// piece trimmed of spaces and tabs (empty pieces stay); nothing for anything else.
static std::optional<QStringList> menuPath(const QJsonValue& given)
{
    QStringList path;
    if (given.isArray()) {
        for (const QJsonValue& item : given.toArray()) {
            // One item that is not a string voids the whole path, rather than leaving a shorter
            // path that leads to another entry.
            if (!item.isString()) {
                return std::nullopt;
            }
            path.append(item.toString());
        }
    } else if (given.isString()) {
        // "File > Save" gives "File" and "Save"; "File>" gives "File" and an empty title.
        for (const QString& part : given.toString().split(u'>')) {
            path.append(UIMenuReader::trimmedSpacesAndTabs(part));
        }
    }
    // A split string has at least one piece, so the path is empty here only for an empty array or
    // a value of another type.
    return path.isEmpty() ? std::nullopt : std::optional<QStringList>(path);
}

// Walks down from the menu bar, one title per level, then presses the entry of the last title. For
// File, Export, PDF it matches File in the bar, Export among File's entries and PDF among
// Export's. A level in between is pressed only when it shows no entries yet.
QCoro::Task<UIActionResult> UIAppActions::selectMenu(QJsonObject params)
{
    const std::optional<QStringList> path = menuPath(params.value(QLatin1String("path")));
    // The parameters name no application: the menu is the one of the application last observed. It
    // is resolved here, before work moves to the other thread.
    const qint64 pid = m_front.observedApp();
    if (!path || pid <= 0) {
        co_return UIActionResult::failure(QStringLiteral("BAD_ARGS"), QString());
    }
    // A local copy lets the lambda own its mask instead of reaching through this object from the
    // other thread.
    UITextMask mask = m_mask;
    const auto reply = co_await m_accessibility.request<UIActionResult>(
        kReadTimeLimit, [pid, path = *path, mask](AccessibleTree& tree) {
            UIMenuReader reader(tree);
            const std::optional<AccessibleRef> bar = reader.menuBar(pid);
            if (!bar) {
                return UIActionResult::failure(QStringLiteral("NOT_FOUND"), QStringLiteral("нет меню"));
            }
            AccessibleRef current = *bar;
            for (qsizetype level = 0; level < path.size(); ++level) {
                QList<QPair<QString, AccessibleRef>> entries = reader.menuEntries(current);
                // At level 0 the current element is the menu bar itself, which is not pressed.
                if (entries.isEmpty() && level > 0) {
                    // Some toolkits build a submenu only once it opens.
                    pressElement(tree, current, {QStringLiteral("click"), QStringLiteral("press")}, true);
                    // The answer of the press is not looked at; what counts is whether entries
                    // appear. The loop ends at the first non-empty read, after the last poll or
                    // when the tree's time is up.
                    for (int poll = 0; poll < kMenuOpenPolls && entries.isEmpty() && !tree.timedOut();
                         ++poll) {
                        std::this_thread::sleep_for(kMenuOpenPoll);
                        entries = reader.menuEntries(current);
                    }
                }
                // Entries without a title stay in, so that an index into the labels is also an
                // index into the entries.
                QStringList labels;
                for (const auto& entry : std::as_const(entries)) {
                    labels.append(entry.first);
                }
                const int found = UIMenuReader::match(path[level], labels);
                if (found < 0) {
                    // Both values go into one arg call, so a "%2" inside a title is not taken for
                    // a placeholder. The mask covers the finished message, the wanted title
                    // included.
                    return UIActionResult::failure(
                        QStringLiteral("NOT_FOUND"),
                        mask(QStringLiteral("нет пункта «%1»; есть: %2")
                                 .arg(path[level],
                                      labels.mid(0, kMenuTitlesShown).join(QStringLiteral(" | ")))));
                }
                // The parent for the next level or, after the last one, the item to press.
                current = entries[found].second;
            }
            // The path is never empty, so this is a matched entry and not the bar.
            if (!pressElement(tree, current, {QStringLiteral("click"), QStringLiteral("press")}, true)) {
                return UIActionResult::failure(QStringLiteral("FAILED"), QStringLiteral("AX -25206"));
            }
            return UIActionResult::success();
        });
    // This is the request itself failing; failures met during the walk come back inside the reply.
    if (!reply) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), axCode(reply.error()));
    }
    co_return *reply;
}

// The running application the string "app" names.
std::optional<UIAppFront::RunningApp> UIAppActions::namedApp(const QJsonObject& params)
{
    const std::optional<QString> name = LenientJson::string(params, QLatin1StringView("app"));
    return name ? m_front.runningApp(*name) : std::nullopt;
}

QCoro::Task<UIActionResult> UIAppActions::activateApp(QJsonObject params)
{
    const std::optional<UIAppFront::RunningApp> app = namedApp(params);
    if (!app) {
        co_return UIActionResult::failure(QStringLiteral("NOT_FOUND"),
                                          QStringLiteral("не запущено — open_app"));
    }
    // toFront answers nothing on success, so a value here is the failure to pass on.
    if (std::optional<UIActionResult> failed = co_await toFront(app->pid)) {
        co_return *failed;
    }
    co_return UIActionResult::success(app->name);
}

QCoro::Task<std::optional<UIActionResult>> UIAppActions::toFront(qint64 pid, unsigned long window)
{
    // This object can be destroyed while the wait is suspended, so the pointer is checked before
    // any member is read again.
    QPointer self(this);
    const bool inFront = co_await m_front.bringToFront(pid, window, m_stops);
    if (!self) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
    }
    // Tested before the result of the raise: a stop also makes bringToFront answer false, and
    // would otherwise be reported as NOT_FRONT.
    if (stopped(m_stops)) {
        co_return stoppedResult();
    }
    if (!inFront) {
        co_return UIActionResult::failure(QStringLiteral("NOT_FRONT"), QString());
    }
    co_return std::nullopt;
}

// Asks every window of the application to close, as its own close button would: the
// application may still ask about unsaved work, or keep running.
UIActionResult UIAppActions::quitApp(const QJsonObject& params)
{
    const std::optional<UIAppFront::RunningApp> app = namedApp(params);
    if (!app) {
        return UIActionResult::failure(QStringLiteral("NOT_FOUND"), QString());
    }
    if (!m_input.isAvailable()) {
        return UIActionResult::failure(QStringLiteral("FAILED"), QString());
    }
    for (const DesktopInput::Window& window : m_front.windowsOf(app->pid)) {
        m_input.close(window.id);
    }
    // Success means the requests were sent, not that the application has ended.
    return UIActionResult::success();
}

// The application "app" names, else every application; a name that finds none is no error.
QList<UIAppFront::RunningApp> UIAppActions::candidates(const QJsonObject& params)
{
    if (const std::optional<UIAppFront::RunningApp> app = namedApp(params)) {
        return {*app};
    }
    return m_front.runningApps();
}

UIActionResult UIAppActions::listWindows(const QJsonObject& params)
{
    QJsonArray windows;
    for (const UIAppFront::RunningApp& app : candidates(params)) {
        for (const DesktopInput::Window& window : m_front.windowsOf(app.pid)) {
            // Minimised windows are listed too. A title with nothing left after cleaning is passed
            // to the mask as an empty string.
            windows.append(QJsonObject{
                {QStringLiteral("app"), app.name},
                {QStringLiteral("title"), m_mask(UIAttributes::clean(window.title).value_or(QString()))},
                {QStringLiteral("minimized"), window.minimized}});
        }
    }
    return UIActionResult::success(QString(), QJsonObject{{QStringLiteral("windows"), windows}});
}

QCoro::Task<UIActionResult> UIAppActions::focusWindow(QJsonObject params)
{
    // A missing title, or one that is not a string, becomes empty and then matches the first
    // window found.
    const QString wanted = params.value(QLatin1String("title")).toString().toLower();
    for (const UIAppFront::RunningApp& app : candidates(params)) {
        const QList<DesktopInput::Window> windows = m_front.windowsOf(app.pid);
        for (const DesktopInput::Window& window : windows) {
            // Both sides are in lower case, so "report" finds "Report 2". The answer carries the
            // title in lower case as well.
            const QString title = UIAttributes::clean(window.title).value_or(QString()).toLower();
            if (!wanted.isEmpty() && !title.contains(wanted)) {
                continue;
            }
            // Un-minimised, raised and focused by the window manager.
            if (std::optional<UIActionResult> failed = co_await toFront(app.pid, window.id)) {
                co_return *failed;
            }
            co_return UIActionResult::success(m_mask(app.name + QStringLiteral(" — ") + title));
        }
        // Applications are derived from the window list, so this list is empty only if the windows
        // changed in between. The application is then raised by its process, provided "app" was
        // given and no title was asked for.
        if (windows.isEmpty() && wanted.isEmpty() && params.contains(QLatin1String("app"))) {
            if (std::optional<UIActionResult> failed = co_await toFront(app.pid)) {
                co_return *failed;
            }
            co_return UIActionResult::success(app.name);
        }
    }
    co_return UIActionResult::failure(QStringLiteral("NOT_FOUND"), QString());
}

QCoro::Task<UIActionResult> UIAppActions::wait(QJsonObject params)
{
    const std::optional<double> asked = UIActionParams::number(params, QStringLiteral("seconds"));
    // The finite test comes first, because clamping leaves NaN as it is and converting that to an
    // integer is undefined. So -2 gives 0, 0.25 gives 250 ms, 45 gives 30 seconds, and infinity
    // gives the default.
    const double seconds =
        asked && std::isfinite(*asked) ? std::clamp(*asked, 0.0, kMaxWaitSeconds) : kDefaultWaitSeconds;
    co_await pauseFor(std::chrono::milliseconds(static_cast<long long>(seconds * 1000)));
    co_return UIActionResult::success();
}
