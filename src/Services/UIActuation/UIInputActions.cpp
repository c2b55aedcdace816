/*
 * Drives the pointer, wheel and keyboard from JSON parameters. Clicks, drags, typing and key
 * presses first bring the observed application to the front, then send their input through an
 * InputRoad bound to that front window and to the stop signals, so each can end midway with a
 * refusal. Scrolling and hovering use the input device directly. Parameters are checked before the
 * device, and `self` guards member access after waits.
 */
#include "Services/UIActuation/UIInputActions.h"

#include "Core/Base/GraphemeCount.h"
#include "Core/Base/PauseFor.h"
#include "Platform/AccessibleActions.h"
#include "Services/UIActuation/UIActionParams.h"
#include "Services/UIActuation/UIAppFront.h"

#include <QJsonArray>
#include <QPointer>
#include <QRectF>

#include <cmath>

#include <QCoro/QCoroFuture>

using namespace UIActionSupport;

namespace {

// The number of moves a drag is divided into, whatever its length.
constexpr int kDragSteps = 20;

// A point given as numbers, in the range of screen coordinates.
std::optional<QPointF> pointOf(const QJsonObject& object)
{
    const std::optional<double> x = UIActionParams::number(object, QStringLiteral("x"));
    const std::optional<double> y = UIActionParams::number(object, QStringLiteral("y"));
    // Both coordinates must pass the integer check, because pixel() later converts them to int and
    // a value out of range would make that conversion undefined.
    if (!x || !y || !UIActionParams::checkedInt(*x) || !UIActionParams::checkedInt(*y)) {
        return std::nullopt;
    }
    return QPointF(*x, *y);
}

// Matches the rounding of pixel(), so the reported coordinates are the ones clicked: 100.7 gives
// "100" and -3.7 gives "-3".
QString truncated(double value)
{
    return QString::number(static_cast<long long>(std::trunc(value)));
}

// The screen pixel of a point, its coordinates truncated towards zero.
QPoint pixel(QPointF point)
{
    return QPoint(int(std::trunc(point.x())), int(std::trunc(point.y())));
}

// Why typing stopped at a character the keyboard has no key for, with what was typed before it.
UIActionResult untypeable(const QString& text, qsizetype at)
{
    // A character outside the basic plane takes two UTF-16 units; both are quoted, or the message
    // would show half a character. `at` must be a valid index into the text.
    const qsizetype width = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    return UIActionResult::failure(QStringLiteral("FAILED"),
                                   QStringLiteral("нет клавиши для «%1» (набрано %2 симв.)")
                                       .arg(text.mid(at, width))
                                       .arg(graphemeCount(text.left(at))));
}

} // namespace

UIInputActions::UIInputActions(Accessibility& accessibility, DesktopInput& input,
                               const UIElementRegistry& registry, UIAppFront& front, UIActionTiming timing,
                               const UIActionStops* stops, QObject* parent)
    : QObject(parent), m_accessibility(accessibility), m_input(input), m_registry(registry), m_front(front),
      m_timing(timing), m_stops(stops)
{}

// Reads a target in any of its three forms and returns nothing when none of them fits. In a drag
// both ends can fall back to the same top-level "x" and "y".
std::optional<QPointF> UIInputActions::point(const QJsonObject& params, const QString& elementKey,
                                             const QString& atKey)
{
    // The element's centre, else the point object, else the top-level "x" and "y": a number that
    // names no element, or an element without a frame, is no error, the next form is tried.
    if (const std::optional<int> number = UIActionParams::integer(params, elementKey)) {
        // The lookup is given a small object of its own with the number under "el", since the
        // caller's key may be "from_el" or "to_el". The observation goes along, so the number is
        // looked up against the same one.
        QJsonObject only{{QStringLiteral("el"), *number}};
        if (params.contains(QLatin1String("observation"))) {
            only.insert(QStringLiteral("observation"), params.value(QLatin1String("observation")));
        }
        const std::optional<UIElementRef> target = element(m_registry, only);
        if (target && target->frame) {
            return QRectF(*target->frame).center();
        }
    }
    // An object without usable coordinates falls through to the top-level form.
    if (params.value(atKey).isObject()) {
        if (const std::optional<QPointF> at = pointOf(params.value(atKey).toObject())) {
            return at;
        }
    }
    return pointOf(params);
}

// Clicks at a point and reports the pixel as "x,y". The target is resolved before the wait for the
// front window, so a later observation does not move it.
QCoro::Task<UIActionResult> UIInputActions::click(QJsonObject params)
{
    QPointer self(this);
    const std::optional<QPointF> at = point(params, QStringLiteral("el"), QStringLiteral("at"));
    if (!at) {
        co_return UIActionResult::failure(QStringLiteral("BAD_ARGS"), QStringLiteral("нужен el или x, y"));
    }
    if (!m_input.isAvailable()) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), kNoInput);
    }
    const std::optional<UIAppFront::Front> front = co_await m_front.takeFront(m_front.observedApp());
    if (!front) {
        co_return UIActionResult::failure(QStringLiteral("NOT_FRONT"), kNotFront);
    }
    if (!self) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
    }
    // Only the exact string "right" selects the right button; anything else, also a missing value,
    // is a left click.
    const auto button = params.value(QLatin1String("button")) == QJsonValue(QStringLiteral("right"))
                            ? DesktopInput::Button::Right
                            : DesktopInput::Button::Left;
    // 0 becomes a single click, 5 becomes a triple one, and a missing count is 1.
    const int count = std::clamp(UIActionParams::integer(params, QStringLiteral("count")).value_or(1), 1, 3);
    InputRoad road = m_front.road(*front, m_stops);
    const InputRoad::Result clicked = co_await road.click(pixel(*at), button, count);
    if (clicked != InputRoad::Result::Done) {
        co_return refusal(clicked, QStringLiteral("NOT_FRONT"), kNotFront);
    }
    co_return UIActionResult::success(truncated(at->x()) + u',' + truncated(at->y()));
}

// Presses at the start, moves in equal steps and releases at the end. Once the button is down
// there is no return before the release at the bottom: an early end is only recorded in `ended`.
QCoro::Task<UIActionResult> UIInputActions::drag(QJsonObject params)
{
    QPointer self(this);
    // A local reference, so that the moves and the release do not go through this object, which
    // may be gone by then.
    DesktopInput& input = m_input;
    const std::optional<QPointF> from = point(params, QStringLiteral("from_el"), QStringLiteral("from"));
    const std::optional<QPointF> to = point(params, QStringLiteral("to_el"), QStringLiteral("to"));
    if (!from || !to) {
        co_return UIActionResult::failure(QStringLiteral("BAD_ARGS"),
                                          QStringLiteral("нужны from_el / from {x,y} и to_el / to {x,y}"));
    }
    if (!input.isAvailable()) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), kNoInput);
    }
    const std::optional<UIAppFront::Front> front = co_await m_front.takeFront(m_front.observedApp());
    if (!front) {
        co_return UIActionResult::failure(QStringLiteral("NOT_FRONT"), kNotFront);
    }
    if (!self) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
    }
    InputRoad road = m_front.road(*front, m_stops);
    // The one check that demands a free pointer, made before the button goes down. A refusal here
    // can return at once, as there is nothing to release yet.
    if (const InputRoad::Result free = co_await road.check(InputRoad::Needs::Pointer);
        free != InputRoad::Result::Done) {
        co_return refusal(free, QStringLiteral("NOT_FRONT"), kNotFront);
    }
    const UIActionTiming timing = m_timing;
    input.movePointer(pixel(*from));
    input.button(DesktopInput::Button::Left, true);
    // The button is held still for a moment before the first move.
    co_await pauseFor(timing.dragHold);
    // Each move and the release wait for their window as a click does: after a stop, or once
    // another window holds the keyboard, the pointer moves no further. The button held is the
    // action's own grab, handed to the window under it: it stops nothing.
    std::optional<UIActionResult> ended;
    // Runs one pass more than there are moves: passes 1 to 20 check and move, pass 21 only checks,
    // so that the release too has waited for its window.
    for (int step = 1; step <= kDragSteps + 1 && !ended; ++step) {
        const InputRoad::Result going = co_await road.check(InputRoad::Needs::Nothing);
        if (going != InputRoad::Result::Done) {
            ended = refusal(going, QStringLiteral("NOT_FRONT"), kNotFront);
        }
        if (!ended && step <= kDragSteps) {
            // From x = 0 to x = 200 the first step lands on 10, the second on 20. The last has t =
            // 1 and lands exactly on the target.
            const double t = double(step) / kDragSteps;
            input.movePointer(pixel(*from + t * (*to - *from)));
            co_await pauseFor(timing.dragStep);
        }
    }
    // A drag that was started always lets go of the button, also one that ended early.
    input.button(DesktopInput::Button::Left, false);
    // An empty `ended` means that all moves were made and the last check passed.
    co_return ended.value_or(UIActionResult::success());
}

// Turns the wheel at the given point or, when no point is given, wherever the pointer already is.
QCoro::Task<UIActionResult> UIInputActions::scroll(QJsonObject params)
{
    QPointer self(this);
    if (!m_input.isAvailable()) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), kNoInput);
    }
    if (const std::optional<QPointF> at = point(params, QStringLiteral("el"), QStringLiteral("at"))) {
        m_input.movePointer(pixel(*at));
    }
    // Gives the moved pointer time to settle before the wheel turns; the pause is made even when
    // the pointer stayed put.
    co_await pauseFor(m_timing.scrollSettle);
    if (!self) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
    }
    // The direction only picks the default amount: "up" alone gives -5, but "up" with a "dy" of 3
    // scrolls by 3.
    const bool up = params.value(QLatin1String("direction")) == QJsonValue(QStringLiteral("up"));
    const int dy = UIActionParams::integer(params, QStringLiteral("dy")).value_or(up ? -5 : 5);
    const int dx = UIActionParams::integer(params, QStringLiteral("dx")).value_or(0);
    m_input.wheel(dy, dx);
    co_return UIActionResult::success();
}

// Nothing is awaited here, so the members need no guard.
QCoro::Task<UIActionResult> UIInputActions::hover(QJsonObject params)
{
    const std::optional<QPointF> at = point(params, QStringLiteral("el"), QStringLiteral("at"));
    if (!at) {
        co_return UIActionResult::failure(QStringLiteral("BAD_ARGS"), QString());
    }
    if (!m_input.isAvailable()) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), kNoInput);
    }
    m_input.movePointer(pixel(*at));
    co_return UIActionResult::success();
}

// Optionally focuses an element, types the text and, with "submit", presses Return. Failures along
// the way report how much was already typed, because that text stays in the window.
QCoro::Task<UIActionResult> UIInputActions::typeText(QJsonObject params)
{
    QPointer self(this);
    const QJsonValue given = params.value(QLatin1String("text"));
    // An empty text is refused as a bad argument, not treated as a success with nothing to do.
    if (!given.isString() || given.toString().isEmpty()) {
        co_return UIActionResult::failure(QStringLiteral("BAD_ARGS"), QString());
    }
    if (!m_input.isAvailable()) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), kNoInput);
    }
    // An element (under "el" only) that is not in the observation is no error: the text goes where
    // the focus is.
    QJsonObject focusOn{{QStringLiteral("el"), params.value(QLatin1String("el"))}};
    // With no observation in the parameters the value is undefined, and inserting an undefined
    // value into a QJsonObject leaves the key out.
    focusOn.insert(QStringLiteral("observation"), params.value(QLatin1String("observation")));
    if (const std::optional<UIElementRef> target =
            params.contains(QLatin1String("el")) ? element(m_registry, focusOn) : std::nullopt) {
        const AccessibleRef ref = target->element;
        // The answer is dropped: an element that refuses the focus does not stop the typing. The
        // wait still matters, as the keys must not be sent before the focus has had its chance to
        // move.
        co_await m_accessibility.request<bool>(
            kActionTimeLimit, [ref](AccessibleTree& tree) { return tree.actions().grabFocus(ref); });
        if (!self) {
            co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
        }
    }
    // Keys go to the window that has the focus: only the observed application's may get them.
    const std::optional<UIAppFront::Front> front = co_await m_front.takeFront(m_front.observedApp());
    if (!front) {
        co_return UIActionResult::failure(QStringLiteral("NOT_FRONT"), kNotFront);
    }
    if (!self) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
    }
    const QString text = given.toString();
    InputRoad road = m_front.road(*front, m_stops);
    // `typed.units` counts UTF-16 units, so below it serves as an index into `text`; messages
    // convert it to graphemes.
    const InputRoad::Typed typed = co_await road.type(text, m_timing.afterChunk);
    if (!self) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
    }
    // The unit count is then the position of the character that has no key.
    if (typed.result == InputRoad::Result::NoKey) {
        co_return untypeable(text, typed.units);
    }
    if (typed.result != InputRoad::Result::Done) {
        co_return typed.result == InputRoad::Result::Stopped
            ? stoppedResult()
            : leftFrontWhileTyping(graphemeCount(text.left(typed.units)));
    }
    // Only a JSON true submits; the string "true" or the number 1 does not.
    if (params.value(QLatin1String("submit")) == QJsonValue(true)) {
        const InputRoad::Result submitted = co_await road.pressReturn();
        if (!self || submitted == InputRoad::Result::Stopped) {
            co_return stoppedResult();
        }
        // The whole text was typed by now, so the full count is reported along with the missing
        // Return.
        if (submitted != InputRoad::Result::Done) {
            co_return leftFrontBeforeReturn(graphemeCount(text));
        }
    }
    co_return UIActionResult::success(QStringLiteral("%1 симв.").arg(graphemeCount(text)));
}

// Presses one combination or a list of them in order, stopping at the first that fails.
QCoro::Task<UIActionResult> UIInputActions::pressKeys(QJsonObject params)
{
    QPointer self(this);
    const QJsonValue keys = params.value(QLatin1String("keys"));
    QStringList combinations;
    if (keys.isString()) {
        combinations.append(keys.toString());
    } else if (keys.isArray()) {
        for (const QJsonValue& item : keys.toArray()) {
            if (!item.isString()) {
                // One item that is not a string empties the list, so the call is refused before
                // any key is pressed.
                combinations.clear();
                break;
            }
            combinations.append(item.toString());
        }
    }
    if (combinations.isEmpty()) {
        co_return UIActionResult::failure(QStringLiteral("BAD_ARGS"), QString());
    }
    if (!m_input.isAvailable()) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), kNoInput);
    }
    const std::optional<UIAppFront::Front> front = co_await m_front.takeFront(m_front.observedApp());
    if (!front) {
        co_return UIActionResult::failure(QStringLiteral("NOT_FRONT"), kNotFront);
    }
    InputRoad road = m_front.road(*front, m_stops);
    qsizetype pressed = 0;
    for (const QString& combination : std::as_const(combinations)) {
        if (!self) {
            co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
        }
        // Each combination is parsed only when its turn comes: an unknown one in third place is
        // reported after the first two were pressed.
        const std::optional<UIActionParams::KeyCombination> parsed = UIActionParams::parseKeys(combination);
        if (!parsed) {
            co_return UIActionResult::failure(QStringLiteral("BAD_ARGS"),
                                              QStringLiteral("не знаю клавишу «%1»").arg(combination));
        }
        const InputRoad::Result done = co_await road.press(parsed->modifiers, parsed->key);
        if (!self || done == InputRoad::Result::Stopped) {
            co_return stoppedResult();
        }
        if (done == InputRoad::Result::NoKey) {
            co_return UIActionResult::failure(QStringLiteral("FAILED"),
                                              QStringLiteral("нет клавиши для «%1»").arg(combination));
        }
        // The message tells how far it got: when the window is lost at the third of three
        // combinations, it says 2 of 3.
        if (done != InputRoad::Result::Done) {
            co_return UIActionResult::failure(
                QStringLiteral("NOT_FRONT"),
                QStringLiteral("%1 (нажато %2 из %3)").arg(kNotFront).arg(pressed).arg(combinations.size()));
        }
        // Counts only completed presses, since every other result has returned above.
        ++pressed;
        // The object may vanish during this pause, which is why the loop starts by testing `self`.
        co_await pauseFor(m_timing.betweenKeys);
    }
    co_return UIActionResult::success();
}
