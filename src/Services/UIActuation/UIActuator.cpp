#include "Services/UIActuation/UIActuator.h"

#include "Core/Base/LogCategory.h"
#include "Core/Base/PauseFor.h"
#include "Platform/AccessibleActions.h"
#include "Services/UIActuation/UIActionParams.h"
#include "Services/UIActuation/UIAttributes.h"
#include "Services/UIActuation/UITreeReader.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QPointer>
#include <QUuid>

#include <QCoro/QCoroFuture>

#include <cmath>
#include <thread>

KESTRO_LOGGING_CATEGORY(lcComputerControl, "ComputerControl")

using namespace std::chrono_literals;
using UIActionParams::checkedInt;

namespace {

// Each call into another application waits this long at most; a request that reads a whole
// window gets the reading's budget on top.
constexpr std::chrono::milliseconds kActionTimeLimit{1500};
constexpr std::chrono::milliseconds kReadTimeLimit{3500};
constexpr int kMaxRereads = 2;
constexpr int kFewElements = 5;
constexpr int kDragSteps = 20;
constexpr int kMenuTitlesShown = 40;
// How long a submenu that opens on demand is waited for, on the accessibility layer's thread.
constexpr int kMenuOpenPolls = 10;
constexpr std::chrono::milliseconds kMenuOpenPoll{30};
constexpr double kDefaultWaitSeconds = 1;
constexpr double kMaxWaitSeconds = 30;
constexpr int kDefaultMaxChars = 20000;
constexpr unsigned long kReturnKeysym = 0xff0d;

const QString kNoElement = QStringLiteral("нет элемента с таким номером — нужно новое наблюдение");
const QString kNotFront = QStringLiteral("не удалось вывести приложение вперёд");
const QString kNoInput = QStringLiteral("синтетический ввод недоступен (нужен сеанс X11)");

QString axCode(AccessibilityFailure failure)
{
    return failure == AccessibilityFailure::TimedOut ? QStringLiteral("AX -25204")
                                                     : QStringLiteral("AX -25211");
}

std::optional<QPoint> centre(const std::optional<QRect>& frame)
{
    if (!frame) {
        return std::nullopt;
    }
    return QPoint(frame->x() + frame->width() / 2, frame->y() + frame->height() / 2);
}

std::optional<QPoint> pointOf(const QJsonValue& value)
{
    if (!value.isObject()) {
        return std::nullopt;
    }
    const std::optional<int> x = UIActionParams::integer(value.toObject(), QStringLiteral("x"));
    const std::optional<int> y = UIActionParams::integer(value.toObject(), QStringLiteral("y"));
    if (!x || !y) {
        return std::nullopt;
    }
    return QPoint(*x, *y);
}

// Presses the element through its accessible action: the one named like `wanted`, else the first.
bool pressElement(AccessibleTree& tree, const AccessibleRef& element, const QStringList& wanted,
                  bool firstAsLast)
{
    const std::optional<QStringList> names = tree.actions().actionNames(element);
    if (!names || names->isEmpty()) {
        return false;
    }
    for (const QString& name : wanted) {
        for (qsizetype i = 0; i < names->size(); ++i) {
            if (names->at(i).compare(name, Qt::CaseInsensitive) == 0) {
                return tree.actions().doAction(element, int(i));
            }
        }
    }
    return firstAsLast && tree.actions().doAction(element, 0);
}

bool selectInParent(AccessibleTree& tree, const AccessibleRef& element)
{
    const std::optional<AccessibleRef> parent = tree.parent(element);
    const std::optional<int> index = tree.indexInParent(element);
    return parent && index && tree.actions().selectChild(*parent, *index);
}

} // namespace

UIActionResult UIActionResult::success(QString detail, QJsonObject data)
{
    return {true, {}, std::move(detail), std::move(data), {}};
}

UIActionResult UIActionResult::failure(QString error, QString detail)
{
    return {false, std::move(error), std::move(detail), {}, {}};
}

QJsonObject UIActionResult::toJson() const
{
    QJsonObject json{{QStringLiteral("ok"), ok}};
    if (!error.isEmpty()) {
        json.insert(QStringLiteral("error"), error);
    }
    if (!detail.isEmpty()) {
        json.insert(QStringLiteral("detail"), detail);
    }
    if (!data.isEmpty()) {
        json.insert(QStringLiteral("data"), data);
    }
    if (!observation.isEmpty()) {
        json.insert(QStringLiteral("observation"), observation);
    }
    return json;
}

class UIActuator::Turn
{
public:
    explicit Turn(UIActuator* owner) : m_owner(owner) {}
    ~Turn()
    {
        if (m_owner) {
            m_owner->endTurn();
        }
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

private:
    QPointer<UIActuator> m_owner;
};

UIActuator::UIActuator(Accessibility& accessibility, DesktopInput& input, Mask mask, qint64 ownPid,
                       Timing timing, QObject* parent)
    : QObject(parent), m_accessibility(accessibility), m_input(input), m_mask(std::move(mask)),
      m_ownPid(ownPid), m_timing(timing)
{}

const QStringList& UIActuator::supported()
{
    static const QStringList names = {
        QStringLiteral("press"),        QStringLiteral("set_value"),  QStringLiteral("focus"),
        QStringLiteral("show_menu"),    QStringLiteral("read_text"),  QStringLiteral("click"),
        QStringLiteral("drag"),         QStringLiteral("scroll"),     QStringLiteral("hover"),
        QStringLiteral("type_text"),    QStringLiteral("press_keys"), QStringLiteral("select_menu"),
        QStringLiteral("activate_app"), QStringLiteral("quit_app"),   QStringLiteral("list_windows"),
        QStringLiteral("focus_window"), QStringLiteral("wait")};
    return names;
}

bool UIActuator::handles(const QString& name)
{
    return supported().contains(name, Qt::CaseSensitive);
}

QCoro::Task<std::shared_ptr<UIActuator::Turn>> UIActuator::takeTurn()
{
    QPointer self(this);
    if (m_busy) {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        QFuture<void> ready = promise->future();
        m_waiting.push_back(promise);
        co_await ready;
        if (!self) {
            co_return std::shared_ptr<Turn>();
        }
    }
    m_busy = true;
    co_return std::make_shared<Turn>(this);
}

void UIActuator::endTurn()
{
    m_busy = false;
    if (m_waiting.empty()) {
        return;
    }
    const std::shared_ptr<QPromise<void>> next = m_waiting.front();
    m_waiting.pop_front();
    // The next in line takes the turn when it resumes; nobody can slip in before it, because
    // every taker checks m_busy on this thread and the flag is set again before any await.
    m_busy = true;
    next->finish();
}

QCoro::Task<UIObservation> UIActuator::observe(qint64 pid)
{
    QPointer self(this);
    const std::shared_ptr<Turn> turn = co_await takeTurn();
    if (!self) {
        co_return UIObservation{};
    }
    co_return co_await observeInTurn(pid);
}

QCoro::Task<UIActionResult> UIActuator::run(QString name, QJsonObject params)
{
    QPointer self(this);
    const std::shared_ptr<Turn> turn = co_await takeTurn();
    if (!self) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
    }
    co_return co_await runInTurn(name, params);
}

QCoro::Task<UIActionResult> UIActuator::runAndObserve(QString name, QJsonObject params)
{
    QPointer self(this);
    const std::shared_ptr<Turn> turn = co_await takeTurn();
    if (!self) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
    }
    UIActionResult result = co_await runInTurn(name, params);
    if (!self) {
        co_return result;
    }
    if (name != QLatin1String("wait") && name != QLatin1String("read_text") &&
        name != QLatin1String("list_windows")) {
        co_await pauseFor(m_timing.afterAction);
        if (!self) {
            co_return result;
        }
    }
    const UIObservation observation = co_await observeInTurn(0);
    result.observation = observation.payload(std::nullopt);
    co_return result;
}

QCoro::Task<QString> UIActuator::rawTree(qint64 pid, bool enhanced, int maxDepth, int maxLines)
{
    QPointer self(this);
    if (enhanced) {
        // Refused or unanswered, the dump still goes ahead, only perhaps with a thinner tree.
        co_await m_accessibility.request<bool>(
            kActionTimeLimit, [](AccessibleTree& tree) { return tree.announceScreenReader(); });
        if (self) {
            co_await pauseFor(m_timing.fullTreeSettle);
        }
        if (!self) {
            co_return QStringLiteral("(нет окон)");
        }
    }
    Mask mask = m_mask;
    const auto reply = co_await m_accessibility.request<QString>(
        kReadTimeLimit, [pid, maxDepth, maxLines, mask](AccessibleTree& tree) {
            return UITreeReader(tree, mask).rawTree(pid, maxDepth, maxLines);
        });
    co_return reply ? *reply : QStringLiteral("(нет окон)");
}

qint64 UIActuator::targetApplication()
{
    const qint64 active = m_input.activeProcess();
    if (active > 0 && active != m_ownPid) {
        return active;
    }
    for (const DesktopInput::Window& window : m_input.windows()) {
        if (window.processId > 0 && window.processId != m_ownPid && !window.minimized) {
            return window.processId;
        }
    }
    return 0;
}

qint64 UIActuator::observedApp()
{
    if (const std::optional<UIObservation> last = m_registry.last(); last && last->pid > 0) {
        return last->pid;
    }
    return targetApplication();
}

QString UIActuator::appName(qint64 pid)
{
    for (const DesktopInput::Window& window : m_input.windows()) {
        if (window.processId == pid && !window.appName.isEmpty()) {
            return window.appName;
        }
    }
    return QString::number(pid);
}

QCoro::Task<UIObservation> UIActuator::readOnce(qint64 pid, QString app)
{
    Mask mask = m_mask;
    const auto reply = co_await m_accessibility.request<UIObservation>(
        kReadTimeLimit,
        [pid, app, mask](AccessibleTree& tree) { return UITreeReader(tree, mask).read(pid, app); });
    if (reply) {
        co_return *reply;
    }
    UIObservation observation;
    observation.pid = pid;
    observation.app = app;
    observation.tree =
        QStringLiteral("app: %1\n(нет доступа к Универсальному доступу — дерево интерфейса недоступно)")
            .arg(app);
    co_return observation;
}

QCoro::Task<UIObservation> UIActuator::observeInTurn(qint64 pid)
{
    QPointer self(this);
    QElapsedTimer timer;
    timer.start();
    const qint64 target = pid > 0 ? pid : targetApplication();
    const QString app = appName(target);
    m_registry.forget();
    if (m_tool && m_tool->isEnabled() && target > 0) {
        std::optional<UIObservation> seen = co_await m_tool->observe(target, app, *this);
        if (!self) {
            co_return UIObservation{};
        }
        if (seen) {
            if (seen->bundleID.isEmpty()) {
                seen->bundleID = app.toLower();
            }
            seen->id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            m_registry.store(*seen);
            co_return *seen;
        }
    }
    if (m_tool) {
        m_tool->forgetElements();
    }
    UIObservation observation = co_await readOnce(target, app);
    for (int again = 0;
         self && again < kMaxRereads && observation.axTrusted && observation.shown <= kFewElements; ++again) {
        co_await pauseFor(m_timing.reread);
        if (!self) {
            co_return observation;
        }
        observation = co_await readOnce(target, app);
    }
    if (!self) {
        co_return observation;
    }
    observation.bundleID = app.toLower();
    observation.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    observation.readTime = double(timer.elapsed()) / 1000.0;
    m_registry.store(observation);
    qCInfo(lcComputerControl, "observe %s: %d элементов (+%d за лимитом), %lld симв., %.2f с",
           qPrintable(app), observation.shown, observation.skipped,
           static_cast<long long>(observation.tree.size()), observation.readTime);
    co_return observation;
}

std::optional<UIElementRef> UIActuator::element(const QJsonObject& params)
{
    const std::optional<int> number = UIActionParams::element(params);
    if (!number) {
        return std::nullopt;
    }
    const std::optional<UIObservation> last = m_registry.last();
    // A number taken from another observation than the one stored is refused.
    const QString from = params.value(QLatin1String("observation")).toString();
    if (!last || (!from.isEmpty() && from != last->id)) {
        return std::nullopt;
    }
    return m_registry.element(*number);
}

QCoro::Task<UIActionResult> UIActuator::runInTurn(QString name, QJsonObject params)
{
    QPointer self(this);
    if (m_tool && m_tool->isEnabled()) {
        std::optional<UIActionResult> done = co_await m_tool->run(name, params, *this);
        if (!self) {
            co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
        }
        if (done) {
            qCInfo(lcComputerControl, "действие %s: %s %s (внешний инструмент)", qPrintable(name),
                   done->ok ? "ok" : qPrintable(done->error), qPrintable(m_mask(done->detail)));
            co_return *done;
        }
    }
    co_return co_await runNative(std::move(name), std::move(params));
}

QCoro::Task<bool> UIActuator::bringObservedAppToFront()
{
    return bringToFront(observedApp());
}

QCoro::Task<bool> UIActuator::bringAppToFront(qint64 pid)
{
    return bringToFront(pid);
}

QStringList UIActuator::windowTitles(qint64 pid)
{
    QStringList titles;
    for (const DesktopInput::Window& window : m_input.windows()) {
        if (window.processId == pid && !window.title.trimmed().isEmpty()) {
            titles.append(window.title.trimmed());
        }
    }
    return titles;
}

QCoro::Task<QStringList> UIActuator::menuTitles(qint64 pid)
{
    Mask mask = m_mask;
    const auto reply =
        co_await m_accessibility.request<QStringList>(kActionTimeLimit, [pid, mask](AccessibleTree& tree) {
            UITreeReader reader(tree, mask);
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

QCoro::Task<QList<UITableCell>> UIActuator::tableCells(qint64 pid, int limit)
{
    Mask mask = m_mask;
    const auto reply = co_await m_accessibility.request<QList<UITableCell>>(
        kReadTimeLimit,
        [pid, limit, mask](AccessibleTree& tree) { return UITreeReader(tree, mask).tableCells(pid, limit); });
    co_return reply ? *reply : QList<UITableCell>();
}

QCoro::Task<UIActionResult> UIActuator::runNative(QString name, QJsonObject params)
{
    QElapsedTimer timer;
    timer.start();
    UIActionResult result;
    if (name == QLatin1String("press") || name == QLatin1String("show_menu")) {
        result = co_await elementAction(name, params);
    } else if (name == QLatin1String("set_value")) {
        result = co_await setValue(params);
    } else if (name == QLatin1String("focus")) {
        result = co_await focus(params);
    } else if (name == QLatin1String("read_text")) {
        result = co_await readText(params);
    } else if (name == QLatin1String("click")) {
        result = co_await click(params);
    } else if (name == QLatin1String("drag")) {
        result = co_await drag(params);
    } else if (name == QLatin1String("scroll")) {
        result = co_await scroll(params);
    } else if (name == QLatin1String("hover")) {
        result = co_await hover(params);
    } else if (name == QLatin1String("type_text")) {
        result = co_await typeText(params);
    } else if (name == QLatin1String("press_keys")) {
        result = co_await pressKeys(params);
    } else if (name == QLatin1String("select_menu")) {
        result = co_await selectMenu(params);
    } else if (name == QLatin1String("activate_app")) {
        result = co_await activateApp(params);
    } else if (name == QLatin1String("quit_app")) {
        result = quitApp(params);
    } else if (name == QLatin1String("list_windows")) {
        result = listWindows();
    } else if (name == QLatin1String("focus_window")) {
        result = co_await focusWindow(params);
    } else if (name == QLatin1String("wait")) {
        result = co_await wait(params);
    } else {
        result = UIActionResult::failure(QStringLiteral("UNSUPPORTED"), name);
    }
    qCInfo(lcComputerControl, "действие %s: %s %s за %.2f с", qPrintable(name),
           result.ok ? "ok" : qPrintable(result.error), qPrintable(m_mask(result.detail)),
           double(timer.elapsed()) / 1000.0);
    co_return result;
}

QCoro::Task<bool> UIActuator::bringToFront(qint64 pid, unsigned long window)
{
    QPointer self(this);
    if (pid <= 0) {
        co_return false;
    }
    if (window == 0 && m_input.activeProcess() == pid) {
        co_return true;
    }
    // A window shown on screen is preferred to a minimised one.
    for (const DesktopInput::Window& candidate : m_input.windows()) {
        if (window == 0 && candidate.processId == pid && !candidate.minimized) {
            window = candidate.id;
        }
    }
    for (const DesktopInput::Window& candidate : m_input.windows()) {
        if (window == 0 && candidate.processId == pid) {
            window = candidate.id;
        }
    }
    if (window == 0) {
        co_return false;
    }
    m_input.activate(window);
    for (int poll = 0; poll < m_timing.frontPolls; ++poll) {
        if (m_input.activeProcess() == pid) {
            co_await pauseFor(m_timing.frontSettle);
            co_return bool(self);
        }
        co_await pauseFor(m_timing.frontPoll);
        if (!self) {
            co_return false;
        }
    }
    qCInfo(lcComputerControl, "не вывести вперёд %s", qPrintable(appName(pid)));
    co_return false;
}

QCoro::Task<void> UIActuator::clickAt(QPoint at, DesktopInput::Button button, int count)
{
    m_input.movePointer(at);
    for (int i = 0; i < count; ++i) {
        m_input.button(button, true);
        m_input.button(button, false);
    }
    co_return;
}

QCoro::Task<UIActionResult> UIActuator::elementAction(QString name, QJsonObject params)
{
    QPointer self(this);
    const std::optional<UIElementRef> target = element(params);
    if (!target) {
        co_return UIActionResult::failure(QStringLiteral("NO_ELEMENT"), kNoElement);
    }
    const bool showMenu = name == QLatin1String("show_menu");
    const AccessibleRef ref = target->element;
    const bool rowLike = target->role == QLatin1String("Row") ||
                         target->role == QLatin1String("OutlineRow") || target->role == QLatin1String("Cell");
    enum Outcome
    {
        Pressed,
        Selected,
        Refused
    };
    const auto reply = co_await m_accessibility.request<Outcome>(
        kActionTimeLimit, [ref, showMenu, rowLike](AccessibleTree& tree) {
            const QStringList wanted =
                showMenu ? QStringList{QStringLiteral("ShowMenu"), QStringLiteral("showMenu"),
                                       QStringLiteral("menu"), QStringLiteral("popup")}
                         : QStringList{QStringLiteral("click"),    QStringLiteral("press"),
                                       QStringLiteral("activate"), QStringLiteral("jump"),
                                       QStringLiteral("Press"),    QStringLiteral("toggle")};
            if (pressElement(tree, ref, wanted, !showMenu)) {
                return Pressed;
            }
            if (!showMenu && rowLike && selectInParent(tree, ref)) {
                return Selected;
            }
            return Refused;
        });
    if (!self) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
    }
    if (reply && *reply == Pressed) {
        co_return UIActionResult::success(target->role);
    }
    if (reply && *reply == Selected) {
        co_return UIActionResult::success(target->role + QStringLiteral(" — выбрана"));
    }
    const QString code = reply ? QStringLiteral("AX -25206") : axCode(reply.error());
    if (showMenu) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), code);
    }
    const std::optional<QPoint> at = centre(target->frame);
    if (!at || !m_input.isAvailable()) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), code);
    }
    if (!co_await bringToFront(observedApp())) {
        co_return UIActionResult::failure(QStringLiteral("NOT_FRONT"), kNotFront);
    }
    co_await clickAt(*at, DesktopInput::Button::Left, 1);
    co_return UIActionResult::success(target->role + QStringLiteral(" — кликом (%1)").arg(code));
}

QCoro::Task<UIActionResult> UIActuator::setValue(QJsonObject params)
{
    const std::optional<UIElementRef> target = element(params);
    if (!target) {
        co_return UIActionResult::failure(QStringLiteral("NO_ELEMENT"), kNoElement);
    }
    const QJsonValue given = params.contains(QLatin1String("text")) ? params.value(QLatin1String("text"))
                                                                    : params.value(QLatin1String("value"));
    if (!given.isString()) {
        co_return UIActionResult::failure(QStringLiteral("BAD_ARGS"), QStringLiteral("нужен text — строка"));
    }
    const QString text = given.toString();
    const AccessibleRef ref = target->element;
    const auto reply =
        co_await m_accessibility.request<bool>(kActionTimeLimit, [ref, text](AccessibleTree& tree) {
            tree.actions().grabFocus(ref);
            if (tree.actions().setText(ref, text)) {
                return true;
            }
            bool isNumber = false;
            const double number = text.trimmed().toDouble(&isNumber);
            return isNumber && std::isfinite(number) && tree.actions().setNumber(ref, number);
        });
    if (reply && *reply) {
        co_return UIActionResult::success(target->role);
    }
    const QString code = reply ? QStringLiteral("AX -25200") : axCode(reply.error());
    co_return UIActionResult::failure(QStringLiteral("FAILED"),
                                      code + QStringLiteral(" — попробуй focus + type_text"));
}

QCoro::Task<UIActionResult> UIActuator::focus(QJsonObject params)
{
    QPointer self(this);
    const std::optional<UIElementRef> target = element(params);
    if (!target) {
        co_return UIActionResult::failure(QStringLiteral("NO_ELEMENT"), kNoElement);
    }
    const bool inFront = co_await bringToFront(observedApp());
    if (!self) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
    }
    const AccessibleRef ref = target->element;
    const auto reply = co_await m_accessibility.request<bool>(
        kActionTimeLimit, [ref](AccessibleTree& tree) { return tree.actions().grabFocus(ref); });
    if (reply && *reply) {
        co_return UIActionResult::success(target->role);
    }
    const std::optional<QPoint> at = centre(target->frame);
    if (!at || !inFront || !m_input.isAvailable()) {
        co_return UIActionResult::failure(inFront ? QStringLiteral("FAILED") : QStringLiteral("NOT_FRONT"),
                                          inFront ? QStringLiteral("AX -25200") : kNotFront);
    }
    co_await clickAt(*at, DesktopInput::Button::Left, 1);
    co_return UIActionResult::success(target->role + QStringLiteral(" — кликом"));
}

QCoro::Task<UIActionResult> UIActuator::readText(QJsonObject params)
{
    const std::optional<UIElementRef> target = element(params);
    if (!target) {
        co_return UIActionResult::failure(QStringLiteral("NO_ELEMENT"), kNoElement);
    }
    const std::optional<double> asked = UIActionParams::number(params, QStringLiteral("max_chars"));
    const int maxChars = asked && std::isfinite(*asked)
                             ? std::max(0, checkedInt(*asked).value_or(kDefaultMaxChars))
                             : kDefaultMaxChars;
    const AccessibleRef ref = target->element;
    Mask mask = m_mask;
    const auto reply = co_await m_accessibility.request<std::optional<QString>>(
        kReadTimeLimit, [ref, mask](AccessibleTree& tree) { return UITreeReader(tree, mask).readText(ref); });
    if (!reply || !*reply) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"),
                                          reply ? QStringLiteral("AX -25202") : axCode(reply.error()));
    }
    const QString text = UIAttributes::leftGraphemes(**reply, maxChars);
    const int length = UIAttributes::graphemes(text);
    co_return UIActionResult::success(
        QStringLiteral("%1 симв.").arg(length),
        QJsonObject{{QStringLiteral("text"), text}, {QStringLiteral("length"), length}});
}

std::optional<QPoint> UIActuator::point(const QJsonObject& params, const QString& elementKey,
                                        const QString& atKey)
{
    if (params.contains(elementKey)) {
        QJsonObject only{{QStringLiteral("el"), params.value(elementKey)}};
        if (elementKey == QLatin1String("el") && params.contains(QLatin1String("observation"))) {
            only.insert(QStringLiteral("observation"), params.value(QLatin1String("observation")));
        }
        const std::optional<UIElementRef> target = element(only);
        return target ? centre(target->frame) : std::nullopt;
    }
    if (params.contains(atKey)) {
        return pointOf(params.value(atKey));
    }
    if (atKey == QLatin1String("at")) {
        const std::optional<int> x = UIActionParams::integer(params, QStringLiteral("x"));
        const std::optional<int> y = UIActionParams::integer(params, QStringLiteral("y"));
        if (x && y) {
            return QPoint(*x, *y);
        }
    }
    return std::nullopt;
}

QCoro::Task<UIActionResult> UIActuator::click(QJsonObject params)
{
    QPointer self(this);
    const std::optional<QPoint> at = point(params, QStringLiteral("el"), QStringLiteral("at"));
    if (!at) {
        co_return params.contains(QLatin1String("el"))
            ? UIActionResult::failure(QStringLiteral("NO_ELEMENT"), kNoElement)
            : UIActionResult::failure(QStringLiteral("BAD_ARGS"), QStringLiteral("нужен el или x,y"));
    }
    if (!m_input.isAvailable()) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), kNoInput);
    }
    const int count = std::clamp(UIActionParams::integer(params, QStringLiteral("count")).value_or(1), 1, 3);
    const auto button = params.value(QLatin1String("button")).toString() == QLatin1String("right")
                            ? DesktopInput::Button::Right
                            : DesktopInput::Button::Left;
    if (!co_await bringToFront(observedApp())) {
        co_return UIActionResult::failure(QStringLiteral("NOT_FRONT"), kNotFront);
    }
    if (!self) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
    }
    co_await clickAt(*at, button, count);
    co_return UIActionResult::success(QStringLiteral("%1,%2").arg(at->x()).arg(at->y()));
}

QCoro::Task<UIActionResult> UIActuator::drag(QJsonObject params)
{
    QPointer self(this);
    const std::optional<QPoint> from = point(params, QStringLiteral("from_el"), QStringLiteral("from"));
    const std::optional<QPoint> to = point(params, QStringLiteral("to_el"), QStringLiteral("to"));
    if (!from || !to) {
        co_return UIActionResult::failure(QStringLiteral("BAD_ARGS"), QStringLiteral("нужны from и to"));
    }
    if (!m_input.isAvailable()) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), kNoInput);
    }
    if (!co_await bringToFront(observedApp())) {
        co_return UIActionResult::failure(QStringLiteral("NOT_FRONT"), kNotFront);
    }
    m_input.movePointer(*from);
    m_input.button(DesktopInput::Button::Left, true);
    co_await pauseFor(m_timing.dragHold);
    for (int step = 1; self && step <= kDragSteps; ++step) {
        m_input.movePointer(*from + (*to - *from) * step / kDragSteps);
        co_await pauseFor(m_timing.dragStep);
    }
    if (!self) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
    }
    m_input.button(DesktopInput::Button::Left, false);
    co_return UIActionResult::success(
        QStringLiteral("%1,%2 → %3,%4").arg(from->x()).arg(from->y()).arg(to->x()).arg(to->y()));
}

QCoro::Task<UIActionResult> UIActuator::scroll(QJsonObject params)
{
    QPointer self(this);
    if (!m_input.isAvailable()) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), kNoInput);
    }
    if (const std::optional<QPoint> at = point(params, QStringLiteral("el"), QStringLiteral("at"))) {
        m_input.movePointer(*at);
    }
    co_await pauseFor(m_timing.scrollSettle);
    if (!self) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
    }
    const QString direction = params.value(QLatin1String("direction")).toString();
    int dy = UIActionParams::integer(params, QStringLiteral("dy")).value_or(0);
    int dx = UIActionParams::integer(params, QStringLiteral("dx")).value_or(0);
    if (dy == 0 && dx == 0) {
        dy = direction == QLatin1String("up")                            ? -5
             : direction == QLatin1String("down") || direction.isEmpty() ? 5
                                                                         : 0;
        dx = direction == QLatin1String("left") ? -5 : direction == QLatin1String("right") ? 5 : 0;
    }
    m_input.wheel(dy, dx);
    co_return UIActionResult::success(QStringLiteral("dy=%1 dx=%2").arg(dy).arg(dx));
}

QCoro::Task<UIActionResult> UIActuator::hover(QJsonObject params)
{
    const std::optional<QPoint> at = point(params, QStringLiteral("el"), QStringLiteral("at"));
    if (!at) {
        co_return UIActionResult::failure(QStringLiteral("BAD_ARGS"), QStringLiteral("нужен el или x,y"));
    }
    if (!m_input.isAvailable()) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), kNoInput);
    }
    m_input.movePointer(*at);
    co_return UIActionResult::success(QStringLiteral("%1,%2").arg(at->x()).arg(at->y()));
}

QCoro::Task<UIActionResult> UIActuator::typeText(QJsonObject params)
{
    QPointer self(this);
    const QJsonValue given = params.value(QLatin1String("text"));
    if (!given.isString()) {
        co_return UIActionResult::failure(QStringLiteral("BAD_ARGS"), QStringLiteral("нужен text"));
    }
    if (!m_input.isAvailable()) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), kNoInput);
    }
    if (params.contains(QLatin1String("el"))) {
        const std::optional<UIElementRef> target = element(params);
        if (!target) {
            co_return UIActionResult::failure(QStringLiteral("NO_ELEMENT"), kNoElement);
        }
        const AccessibleRef ref = target->element;
        co_await m_accessibility.request<bool>(
            kActionTimeLimit, [ref](AccessibleTree& tree) { return tree.actions().grabFocus(ref); });
        if (!self) {
            co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
        }
    }
    const QString text = given.toString();
    if (!m_input.typeText(text)) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), kNoInput);
    }
    if (params.value(QLatin1String("submit")).toBool()) {
        m_input.pressKeys({}, kReturnKeysym);
    }
    co_return UIActionResult::success(QStringLiteral("%1 симв.").arg(UIAttributes::graphemes(text)));
}

QCoro::Task<UIActionResult> UIActuator::pressKeys(QJsonObject params)
{
    QPointer self(this);
    const QJsonValue keys = params.value(QLatin1String("keys"));
    QStringList combinations;
    if (keys.isString()) {
        combinations.append(keys.toString());
    } else if (keys.isArray()) {
        for (const QJsonValue& item : keys.toArray()) {
            if (!item.isString()) {
                co_return UIActionResult::failure(QStringLiteral("BAD_ARGS"),
                                                  QStringLiteral("keys — строки"));
            }
            combinations.append(item.toString());
        }
    }
    if (combinations.isEmpty()) {
        co_return UIActionResult::failure(QStringLiteral("BAD_ARGS"), QStringLiteral("нужен keys"));
    }
    QList<UIActionParams::KeyCombination> parsed;
    for (const QString& combination : std::as_const(combinations)) {
        QString unknown;
        const std::optional<UIActionParams::KeyCombination> keysParsed =
            UIActionParams::parseKeys(combination, &unknown);
        if (!keysParsed) {
            co_return UIActionResult::failure(QStringLiteral("BAD_ARGS"),
                                              QStringLiteral("не знаю клавишу «%1»").arg(unknown));
        }
        parsed.append(*keysParsed);
    }
    if (!m_input.isAvailable()) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), kNoInput);
    }
    for (qsizetype i = 0; i < parsed.size(); ++i) {
        if (i > 0) {
            co_await pauseFor(m_timing.betweenKeys);
            if (!self) {
                co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
            }
        }
        if (!m_input.pressKeys(parsed[i].modifiers, parsed[i].key)) {
            co_return UIActionResult::failure(QStringLiteral("FAILED"),
                                              QStringLiteral("нет клавиши для «%1»").arg(combinations[i]));
        }
    }
    co_return UIActionResult::success(combinations.join(QStringLiteral(", ")));
}

QCoro::Task<UIActionResult> UIActuator::selectMenu(QJsonObject params)
{
    QStringList path;
    const QJsonValue given = params.value(QLatin1String("path"));
    if (given.isArray()) {
        for (const QJsonValue& item : given.toArray()) {
            path.append(item.toString().trimmed());
        }
    } else if (given.isString()) {
        for (const QString& part : given.toString().split(u'>')) {
            path.append(part.trimmed());
        }
    }
    path.removeAll(QString());
    if (path.isEmpty()) {
        co_return UIActionResult::failure(QStringLiteral("BAD_ARGS"), QStringLiteral("нужен path"));
    }
    const qint64 pid = observedApp();
    Mask mask = m_mask;
    const auto reply = co_await m_accessibility.request<UIActionResult>(
        kReadTimeLimit, [pid, path, mask](AccessibleTree& tree) {
            UITreeReader reader(tree, mask);
            const std::optional<AccessibleRef> bar = reader.menuBar(pid);
            if (!bar) {
                return UIActionResult::failure(QStringLiteral("FAILED"), QStringLiteral("нет меню"));
            }
            AccessibleRef current = *bar;
            for (qsizetype level = 0; level < path.size(); ++level) {
                QList<QPair<QString, AccessibleRef>> entries = reader.menuEntries(current);
                if (entries.isEmpty() && level > 0) {
                    // Some toolkits build a submenu only once it opens.
                    pressElement(tree, current, {QStringLiteral("click"), QStringLiteral("press")}, true);
                    for (int poll = 0; poll < kMenuOpenPolls && entries.isEmpty() && !tree.timedOut();
                         ++poll) {
                        std::this_thread::sleep_for(kMenuOpenPoll);
                        entries = reader.menuEntries(current);
                    }
                }
                QStringList labels;
                for (const auto& entry : std::as_const(entries)) {
                    labels.append(entry.first);
                }
                const int found = UITreeReader::match(path[level], labels);
                if (found < 0) {
                    return UIActionResult::failure(
                        QStringLiteral("NOT_FOUND"),
                        mask(QStringLiteral("нет пункта «%1»; есть: %2")
                                 .arg(path[level],
                                      labels.mid(0, kMenuTitlesShown).join(QStringLiteral(" | ")))));
                }
                current = entries[found].second;
            }
            if (!pressElement(tree, current, {QStringLiteral("click"), QStringLiteral("press")}, true)) {
                return UIActionResult::failure(QStringLiteral("FAILED"), QStringLiteral("AX -25206"));
            }
            return UIActionResult::success(path.join(QStringLiteral(" > ")));
        });
    if (!reply) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), axCode(reply.error()));
    }
    co_return *reply;
}

QCoro::Task<UIActionResult> UIActuator::activateApp(QJsonObject params)
{
    const QString wanted = params.value(QLatin1String("app")).toString().trimmed().toLower();
    if (wanted.isEmpty()) {
        co_return UIActionResult::failure(QStringLiteral("BAD_ARGS"), QStringLiteral("нужен app"));
    }
    const QList<DesktopInput::Window> windows = m_input.windows();
    qint64 pid = 0;
    // Three passes: the exact class, then the exact title, then a class or title that contains it.
    const auto matches = [&](auto&& test) {
        for (const DesktopInput::Window& window : windows) {
            if (pid == 0 && window.processId > 0 && window.processId != m_ownPid && test(window)) {
                pid = window.processId;
            }
        }
    };
    matches([&](const DesktopInput::Window& w) { return w.appName.toLower() == wanted; });
    matches([&](const DesktopInput::Window& w) { return w.title.toLower() == wanted; });
    matches([&](const DesktopInput::Window& w) {
        return w.appName.toLower().contains(wanted) || w.title.toLower().contains(wanted);
    });
    if (pid == 0) {
        co_return UIActionResult::failure(QStringLiteral("NOT_FOUND"),
                                          QStringLiteral("нет приложения «%1»").arg(wanted));
    }
    if (!co_await bringToFront(pid)) {
        co_return UIActionResult::failure(QStringLiteral("NOT_FRONT"), kNotFront);
    }
    co_return UIActionResult::success(appName(pid));
}

UIActionResult UIActuator::quitApp(const QJsonObject& params)
{
    const QString wanted = params.value(QLatin1String("app")).toString().trimmed().toLower();
    const qint64 pid = wanted.isEmpty() ? observedApp() : 0;
    int closed = 0;
    for (const DesktopInput::Window& window : m_input.windows()) {
        const bool chosen = wanted.isEmpty() ? window.processId == pid : window.appName.toLower() == wanted;
        if (chosen && window.processId > 0 && window.processId != m_ownPid) {
            m_input.close(window.id);
            ++closed;
        }
    }
    if (closed == 0) {
        return UIActionResult::failure(QStringLiteral("NOT_FOUND"),
                                       QStringLiteral("нет приложения «%1»").arg(wanted));
    }
    return UIActionResult::success(QStringLiteral("окон: %1").arg(closed));
}

UIActionResult UIActuator::listWindows()
{
    QJsonArray windows;
    for (const DesktopInput::Window& window : m_input.windows()) {
        windows.append(QJsonObject{{QStringLiteral("app"), window.appName},
                                   {QStringLiteral("title"), m_mask(window.title)},
                                   {QStringLiteral("minimized"), window.minimized}});
    }
    return UIActionResult::success(QStringLiteral("окон: %1").arg(windows.size()),
                                   QJsonObject{{QStringLiteral("windows"), windows}});
}

QCoro::Task<UIActionResult> UIActuator::focusWindow(QJsonObject params)
{
    const QString wanted = params.value(QLatin1String("title")).toString().trimmed().toLower();
    if (wanted.isEmpty()) {
        co_return UIActionResult::failure(QStringLiteral("BAD_ARGS"), QStringLiteral("нужен title"));
    }
    for (const DesktopInput::Window& window : m_input.windows()) {
        if (window.processId == m_ownPid || !window.title.toLower().contains(wanted)) {
            continue;
        }
        if (!co_await bringToFront(window.processId, window.id)) {
            co_return UIActionResult::failure(QStringLiteral("NOT_FRONT"), kNotFront);
        }
        co_return UIActionResult::success(
            m_mask(window.appName + QStringLiteral(" — ") + window.title.toLower()));
    }
    co_return UIActionResult::failure(QStringLiteral("NOT_FOUND"),
                                      m_mask(QStringLiteral("нет окна «%1»").arg(wanted)));
}

QCoro::Task<UIActionResult> UIActuator::wait(QJsonObject params)
{
    const std::optional<double> asked = UIActionParams::number(params, QStringLiteral("seconds"));
    const double seconds =
        asked && std::isfinite(*asked) ? std::clamp(*asked, 0.0, kMaxWaitSeconds) : kDefaultWaitSeconds;
    co_await pauseFor(std::chrono::milliseconds(static_cast<long long>(seconds * 1000)));
    co_return UIActionResult::success(QString::number(seconds, 'g', 3));
}
