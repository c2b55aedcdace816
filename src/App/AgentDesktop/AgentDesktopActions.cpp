/*
 * Carries out the desktop tool's commands on one application, either on an element named by a
 * snapshot reference or at a screen point, or as key presses. An element command first has its
 * reference looked up in the session and its role read again over the accessibility bus; observe()
 * then stores it in the registry as number 1, the number under which the element and input helpers
 * are asked to act. Results of those helpers pass through answer(), which shapes them for the
 * caller. The methods are coroutines that may outlive this object, so those that go on to use
 * members hold a QPointer and test it after waiting.
 */
#include "App/AgentDesktop/AgentDesktopActions.h"

#include "Platform/ScreenCaptureSource.h"
#include "Services/UIActuation/UIActionParams.h"
#include "Services/UIActuation/UIAttributes.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>

#include <QCoro/QCoroFuture>

using namespace UIActionSupport;

namespace {

// Upper bound of --amount for `scroll`; the usage message prints the same constant, so the two
// stay in step.
constexpr int kMaxScroll = 100;
const QString kStale = QStringLiteral("элемент пропал или стал другим — сделай новый snapshot");

// Reads a whole number within low..high, both ends included. With 0..100, "100" gives 100, while
// "101", "-1", "2.5" and an empty text give nothing, so callers can treat unreadable and
// out-of-range input alike.
std::optional<int> whole(const QString& text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= low && value <= high ? std::optional(value) : std::nullopt;
}

// Reads "X,Y" into a point: "-5,40" becomes (-5, 40), while "5, 40" and "5" give nothing. Negative
// values are allowed because a monitor can lie left of or above the origin. The limit of seven
// digits keeps both numbers within int, so toInt() below cannot fail on a match.
std::optional<QPoint> point(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(-?[0-9]{1,7}),(-?[0-9]{1,7})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return QPoint(match.captured(1).toInt(), match.captured(2).toInt());
}

} // namespace

// The front, element and input helpers are all given m_registry: what observe() stores there is
// what their calls refer to. Only the element helper, which reads text out of applications, is
// given the mask.
AgentDesktopActions::AgentDesktopActions(Accessibility& accessibility, DesktopInput& input, InputGrabs& grabs,
                                         ScreenCaptureSource& windows, AgentDesktopSession& session,
                                         UITextMask mask, QObject* parent)
    : QObject(parent), m_accessibility(accessibility), m_input(input), m_windows(windows), m_session(session),
      m_front(input, grabs, m_registry, QCoreApplication::applicationPid(), UIActionTiming{}),
      m_elements(accessibility, input, m_registry, m_front, mask),
      m_inputs(accessibility, input, m_registry, m_front, UIActionTiming{})
{}

AgentDesktopAnswer AgentDesktopActions::answer(const UIActionResult& result, bool safeToRepeat)
{
    QJsonObject disposition{{QStringLiteral("delivery"), result.detail}};
    if (result.ok) {
        QJsonObject data = result.data;
        data.insert(QStringLiteral("disposition"), disposition);
        return AgentDesktopAnswer::success(data);
    }
    if (safeToRepeat) {
        disposition.insert(QStringLiteral("retry"), QStringLiteral("safe"));
    }
    return AgentDesktopAnswer::failure(result.error, result.detail, disposition);
}

// Makes the application, and the element if there is one, the current observation, then records
// the application as the session's last one and saves that. The element is stored as number 1,
// matching the "el": 1 that elementAction() passes on. Without an element the observation holds
// just the application, as pointer and key commands need. Call it before the helper that relies on
// it.
void AgentDesktopActions::observe(qint64 pid, const QString& app, const std::optional<UIElementRef>& element)
{
    UIObservation observation;
    observation.pid = pid;
    observation.app = app;
    if (element) {
        observation.elements.insert(1, *element);
    }
    m_registry.store(observation);
    m_session.setLastApp(pid, app);
    m_session.save();
}

// True only if the application is in front once the wait is over: the active process is asked
// again, since the focus can move on after bringToFront() reports success. `self` is tested first
// so that m_input is not touched when this object has gone.
QCoro::Task<bool> AgentDesktopActions::toFront(qint64 pid)
{
    QPointer self(this);
    const bool inFront = co_await m_front.bringToFront(pid);
    co_return self&& inFront&& m_input.activeProcess() == pid;
}

// Tells whether a point belongs to the application, trying the cheap window list before the
// accessibility bus. Bus failures count as outside, so a click is refused when ownership cannot be
// shown.
QCoro::Task<bool> AgentDesktopActions::isInsideApp(QPoint at, qint64 pid)
{
    const QList<ScreenCaptureTarget> targets = m_windows.targets();
    const auto has = [&](ScreenCaptureTarget::Kind kind, qint64 owner) {
        return std::any_of(targets.cbegin(), targets.cend(), [&](const ScreenCaptureTarget& target) {
            return target.kind == kind && target.processId == owner && target.geometry.contains(at);
        });
    };
    // Screens are looked up with owner 0. A point on no screen is refused here even if a window's
    // geometry reaches past the edge and contains it.
    if (!has(ScreenCaptureTarget::Kind::Screen, 0)) {
        co_return false;
    }
    if (has(ScreenCaptureTarget::Kind::Window, pid)) {
        co_return true;
    }
    // Popups (menus, the lists of combo boxes) are no managed windows: their elements count, where
    // the bus shows them now and only when they are the application's own.
    const QList<AccessibleRef> objects = m_session.objects(pid);
    if (objects.isEmpty()) {
        co_return false;
    }
    // The lambda holds copies of the list, pid and point and does not capture `this`, so it does
    // not depend on this object while the coroutine is suspended.
    const auto inside =
        co_await m_accessibility.request<bool>(kActionTimeLimit, [objects, pid, at](AccessibleTree& tree) {
            // Facts are matched to objects by index, and the loop stops at the shorter list. An
            // entry without facts or extents is passed over rather than ending the search.
            const QList<std::optional<AccessibleTree::ElementFacts>> facts = tree.facts(objects);
            QHash<QString, bool> own; // per bus connection: whether it is the application's
            for (qsizetype i = 0; i < objects.size() && i < facts.size(); ++i) {
                if (!facts.at(i) || !facts.at(i)->extents || !facts.at(i)->extents->contains(at)) {
                    continue;
                }
                const QString& service = objects.at(i).service;
                if (!own.contains(service)) {
                    // The process is asked once per bus connection and remembered: if 50 elements
                    // under the point share one service, that is one query instead of 50. A
                    // foreign service does not end the loop, as a later element may still be the
                    // application's own.
                    own.insert(service, tree.processId(objects.at(i)) == std::optional(pid));
                }
                if (own.value(service)) {
                    return true;
                }
            }
            return false;
        });
    // A request that failed or ran out of time has no value and gives false.
    co_return inside&&* inside;
}

// Resolves a reference into `element` and confirms that it still stands for the same kind of
// object. `element` belongs to the caller, which must keep it alive until this coroutine finishes;
// onElement() does so by awaiting it at once. A success carries no data: it only means that
// `element` is filled in.
QCoro::Task<AgentDesktopAnswer> AgentDesktopActions::checked(QString reference,
                                                             AgentDesktopSession::Element& element)
{
    const AgentDesktopSession::Lookup lookup = m_session.find(reference, element);
    if (lookup == AgentDesktopSession::Lookup::Stale) {
        co_return AgentDesktopAnswer::failure(
            QStringLiteral("STALE_REF"), QStringLiteral("ссылка из прежнего снимка — сделай новый snapshot"));
    }
    if (lookup == AgentDesktopSession::Lookup::Unknown) {
        co_return AgentDesktopAnswer::failure(
            QStringLiteral("REF_NOT_FOUND"),
            QStringLiteral("нет элемента «%1» в этом сеансе — возьми ref_id из snapshot")
                .arg(reference.left(40)));
    }
    // The session's entry dates from a snapshot, so the role is read live. An object that is gone
    // or has no role name yields an empty inner value, which is kept apart from a failure of the
    // request itself.
    const AccessibleRef object = element.object;
    const auto role = co_await m_accessibility.request<std::optional<QString>>(
        kActionTimeLimit, [object](AccessibleTree& tree) -> std::optional<QString> {
            const std::optional<AccessibleTree::ElementFacts> facts = tree.facts(object);
            if (!facts || facts->roleName.isEmpty()) {
                return std::nullopt;
            }
            return UIAttributes::roleOf(*facts).role;
        });
    if (!role) {
        co_return AgentDesktopAnswer::failure(QStringLiteral("ACCESSIBILITY_UNAVAILABLE"),
                                              axCode(role.error()));
    }
    // The outer value says the bus answered, the inner one that the object still has a role. A
    // reference saved for a button that now leads to a text field is refused as stale, so the
    // action never lands on it.
    if (!*role || **role != element.role) {
        co_return AgentDesktopAnswer::failure(QStringLiteral("STALE_REF"), kStale);
    }
    co_return AgentDesktopAnswer::success();
}

// Entry for commands that take a REF. The argument count must match exactly: two for `set-value`
// and `type`, one for the rest, so text split into several arguments by missing quotes is refused
// instead of cut short.
QCoro::Task<AgentDesktopAnswer> AgentDesktopActions::onElement(AgentDesktopArguments arguments)
{
    QPointer self(this);
    const QString command = arguments.command();
    const bool takesText = command == QLatin1String("set-value") || command == QLatin1String("type");
    if (arguments.positional().size() != (takesText ? 2 : 1)) {
        co_return AgentDesktopAnswer::badArguments(takesText
                                                       ? QStringLiteral("нужно: %1 REF ТЕКСТ").arg(command)
                                                       : QStringLiteral("нужно: %1 REF").arg(command));
    }
    AgentDesktopSession::Element element;
    const AgentDesktopAnswer check = co_await checked(arguments.positional().first(), element);
    if (!self || !check.ok) {
        co_return check;
    }
    // Must come before elementAction(), which names the element only by its number. The
    // application becomes the session's last one even if the action then fails.
    observe(element.pid, element.app, UIElementRef{element.object, element.role, element.frame});
    co_return co_await elementAction(command, arguments, element);
}

// Runs one command on the element that onElement() has just stored. Reading, setting a value,
// focusing and clicking come first because they do not require the application in front; `type`
// and `scroll` do, and stop with NOT_FRONT otherwise.
QCoro::Task<AgentDesktopAnswer> AgentDesktopActions::elementAction(QString command,
                                                                   AgentDesktopArguments arguments,
                                                                   AgentDesktopSession::Element element)
{
    QPointer self(this);
    const QJsonObject el{{QStringLiteral("el"), 1}};
    // Empty for commands that take only a REF, as value() does not fail on a missing index.
    const QString text = arguments.positional().value(1);
    if (command == QLatin1String("get")) {
        if (arguments.value(QStringLiteral("--property")).value_or(QStringLiteral("text")) !=
            QLatin1String("text")) {
            co_return AgentDesktopAnswer::badArguments(QStringLiteral("--property: только text"));
        }
        co_return answer(co_await m_elements.readText(el));
    }
    if (command == QLatin1String("set-value")) {
        QJsonObject params = el;
        params.insert(QStringLiteral("text"), text);
        const UIActionResult result = co_await m_elements.setValue(params);
        // A refused value leaves the element as it was: typing it instead does no harm.
        co_return answer(result, result.error == QLatin1String("FAILED"));
    }
    if (command == QLatin1String("focus")) {
        co_return answer(co_await m_elements.focus(el));
    }
    if (command == QLatin1String("click") || command == QLatin1String("right-click")) {
        if (arguments.has(QStringLiteral("--headed"))) {
            // The element's own action needs no front window; a click at its centre checks again.
            co_await toFront(element.pid);
            if (!self) {
                co_return AgentDesktopAnswer::failure(QStringLiteral("FAILED"), QString());
            }
        }
        co_return answer(command == QLatin1String("click") ? co_await m_elements.press(el)
                                                           : co_await m_elements.showMenu(el));
    }
    // Keys and the wheel reach whatever is in front: the element's application must be.
    if (command == QLatin1String("scroll") && !centre(element.frame)) {
        co_return AgentDesktopAnswer::failure(QStringLiteral("NO_FRAME"),
                                              QStringLiteral("у элемента нет рамки"));
    }
    const QString direction = arguments.value(QStringLiteral("--direction")).value_or(QStringLiteral("down"));
    // Also evaluated for `type`, where it goes unused. The check below rejects a missing amount
    // for `scroll` alone, so *amount may be read only after the `type` branch has returned.
    const std::optional<int> amount =
        whole(arguments.value(QStringLiteral("--amount")).value_or(QStringLiteral("5")), 0, kMaxScroll);
    if (command == QLatin1String("scroll") &&
        (!amount || !QStringList{QStringLiteral("up"), QStringLiteral("down"), QStringLiteral("left"),
                                 QStringLiteral("right")}
                         .contains(direction))) {
        co_return AgentDesktopAnswer::badArguments(
            QStringLiteral("нужно: scroll REF --direction up|down|left|right --amount 0..%1")
                .arg(kMaxScroll));
    }
    // Arguments are checked before this point so that a malformed scroll does not raise a window.
    if (!co_await toFront(element.pid)) {
        co_return AgentDesktopAnswer::failure(QStringLiteral("NOT_FRONT"), kNotFront);
    }
    if (!self) {
        co_return AgentDesktopAnswer::failure(QStringLiteral("FAILED"), QString());
    }
    if (command == QLatin1String("type")) {
        QJsonObject params = el;
        params.insert(QStringLiteral("text"), text);
        co_return answer(co_await m_inputs.typeText(params));
    }
    // Zero is a valid amount and succeeds without turning the wheel, though the application has
    // been brought forward by now.
    if (*amount == 0) {
        co_return answer(UIActionResult::success(QStringLiteral("dy=0 dx=0")));
    }
    // Up and left are negative: "up" with 5 becomes dy = -5, "right" with 5 becomes dx = 5. Only
    // one axis is sent.
    const int signedAmount =
        direction == QLatin1String("up") || direction == QLatin1String("left") ? -*amount : *amount;
    QJsonObject params = el;
    params.insert(direction == QLatin1String("up") || direction == QLatin1String("down")
                      ? QStringLiteral("dy")
                      : QStringLiteral("dx"),
                  signedAmount);
    co_return answer(co_await m_inputs.scroll(params));
}

// Handles the commands that take a screen point. Moving the pointer works without an application
// and anywhere; a click needs one, and the point must lie inside it.
QCoro::Task<AgentDesktopAnswer> AgentDesktopActions::pointer(AgentDesktopArguments arguments,
                                                             std::optional<App> app)
{
    QPointer self(this);
    const std::optional<QPoint> at = point(arguments.value(QStringLiteral("--xy")).value_or(QString()));
    if (!at || !arguments.positional().isEmpty()) {
        co_return AgentDesktopAnswer::badArguments(
            QStringLiteral("нужно: %1 --xy X,Y").arg(arguments.command()));
    }
    QJsonObject params{{QStringLiteral("x"), at->x()}, {QStringLiteral("y"), at->y()}};
    if (arguments.command() == QLatin1String("mouse-move")) {
        if (app && arguments.has(QStringLiteral("--headed"))) {
            observe(app->pid, app->name, std::nullopt);
            // The outcome is ignored: the pointer is moved even if the window did not come
            // forward.
            co_await toFront(app->pid);
            if (!self) {
                co_return AgentDesktopAnswer::failure(QStringLiteral("FAILED"), QString());
            }
        }
        co_return answer(co_await m_inputs.hover(params));
    }
    const QString button = arguments.value(QStringLiteral("--button")).value_or(QStringLiteral("left"));
    const std::optional<int> count =
        whole(arguments.value(QStringLiteral("--count")).value_or(QStringLiteral("1")), 1, 3);
    if (!count || (button != QLatin1String("left") && button != QLatin1String("right"))) {
        co_return AgentDesktopAnswer::badArguments(
            QStringLiteral("нужно: mouse-click --xy X,Y --button left|right --count 1..3"));
    }
    if (!app) {
        co_return AgentDesktopAnswer::badArguments(
            QStringLiteral("нет приложения: сначала snapshot или --app ИМЯ"));
    }
    // Checked before observe(), so a refused click leaves the session's last application as it
    // was.
    const bool inside = co_await isInsideApp(*at, app->pid);
    if (!self) {
        co_return AgentDesktopAnswer::failure(QStringLiteral("FAILED"), QString());
    }
    if (!inside) {
        co_return AgentDesktopAnswer::failure(
            QStringLiteral("OUTSIDE_APP"), QStringLiteral("точка вне окон приложения «%1»").arg(app->name));
    }
    observe(app->pid, app->name, std::nullopt);
    params.insert(QStringLiteral("button"), button);
    params.insert(QStringLiteral("count"), *count);
    co_return answer(co_await m_inputs.click(params));
}

// Sends a key combination to the application in front. The keys are parsed first, so an unknown
// name changes neither the session nor the focus; the message echoes at most 40 characters of it.
// Keys go to whichever window has the focus, hence the refusal when the application cannot be
// brought forward.
QCoro::Task<AgentDesktopAnswer> AgentDesktopActions::press(QString keys, App app)
{
    QPointer self(this);
    if (!UIActionParams::parseKeys(keys)) {
        co_return AgentDesktopAnswer::badArguments(QStringLiteral("не знаю клавишу «%1»").arg(keys.left(40)));
    }
    observe(app.pid, app.name, std::nullopt);
    if (!co_await toFront(app.pid)) {
        co_return AgentDesktopAnswer::failure(QStringLiteral("NOT_FRONT"), kNotFront);
    }
    if (!self) {
        co_return AgentDesktopAnswer::failure(QStringLiteral("FAILED"), QString());
    }
    co_return answer(co_await m_inputs.pressKeys(QJsonObject{{QStringLiteral("keys"), keys}}));
}
