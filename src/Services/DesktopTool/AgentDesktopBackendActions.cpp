// The actions of AgentDesktopBackend: a click at a point of the last picture, and the actions on
// the elements the tool numbered.

#include "Services/DesktopTool/AgentDesktopBackend.h"

#include "Core/Base/GraphemeCount.h"
#include "Core/Base/LogCategory.h"
#include "Services/DesktopTool/DesktopToolRunner.h"
#include "Services/UIActuation/UIActionSupport.h"

#include <QPointer>

#include <cmath>
#include <limits>

KESTRO_DECLARE_LOGGING_CATEGORY(lcAgentDesktop)

namespace {

const QString kNoImage = QStringLiteral("снимка окна нет");
const QString kNoElementDetail = QStringLiteral("нет элемента с таким номером — нужно новое наблюдение");
const QString kNoFrame = QStringLiteral("у элемента нет рамки");
// Besides being an argument for the tool, this is the mark by which act() tells that a command
// needs the road to its window checked first.
const QString kHeaded = QStringLiteral("--headed");

// The refusal for a click: unlike the typing refusals it carries no count of typed characters,
// because a click leaves nothing half done.
UIActionResult frontRefused()
{
    return UIActionResult::failure(QStringLiteral("NOT_FRONT"), UIActionSupport::kNotFront);
}

// Strict on the type: the number 1 or the text "true" counts as false, so an answer passes as a
// success only with a real JSON true.
bool isTrue(const QJsonValue& value)
{
    return value.isBool() && value.toBool();
}

// A JSON number without a fraction that fits an int.
std::optional<int> wholeNumber(const QJsonValue& value)
{
    // Examples: 2.0 gives 2, while 2.5, "2" and 3e9 give nothing. The range test has to come
    // before the cast, since converting a double that does not fit an int is undefined.
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return int(number);
}

// "el", else "element": a whole number, or a text that is a decimal integer ("12", "-3").
std::optional<int> elementNumber(const QJsonObject& params)
{
    // The key's presence decides, not its value: with "el" set to null, "element" is not looked at
    // and the result is nothing.
    const QJsonValue value = params.contains(QLatin1String("el")) ? params.value(QLatin1String("el"))
                                                                  : params.value(QLatin1String("element"));
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    if (value.isDouble()) {
        return wholeNumber(value);
    }
    if (!value.isString()) {
        return std::nullopt;
    }
    bool ok = false;
    const int number = value.toString().toInt(&ok, 10);
    return ok ? std::optional(number) : std::nullopt;
}

// A screen point as the tool takes it, "X,Y" cut toward zero; nothing for a point no screen has.
std::optional<std::pair<qint64, qint64>> wholePoint(const QPointF& at)
{
    // The bound keeps the casts below defined, as a double beyond the range of qint64 must not be
    // converted. Cutting goes toward zero on both sides of it: 10.9 gives 10 and -10.9 gives -10.
    constexpr double kLimit = 1e12;
    if (!std::isfinite(at.x()) || !std::isfinite(at.y()) || std::abs(at.x()) > kLimit ||
        std::abs(at.y()) > kLimit) {
        return std::nullopt;
    }
    return std::pair(qint64(std::trunc(at.x())), qint64(std::trunc(at.y())));
}

QString pointArgument(const std::pair<qint64, qint64>& point)
{
    return QStringLiteral("%1,%2").arg(point.first).arg(point.second);
}

} // namespace

// Chooses the path in a fixed order: a picture point first, then the element table. An empty
// optional means "not mine" and leaves the action to the caller, while a failure is a final
// answer. So a missing number yields nothing, but a number that is not in a filled table yields
// NO_ELEMENT.
QCoro::Task<std::optional<UIActionResult>> AgentDesktopBackend::run(QString name, QJsonObject params,
                                                                    UINativeActions& native)
{
    // Each action takes its own road. One kept from the action before would check against the
    // window that action went to.
    m_road.reset();
    const QJsonValue imageX = params.value(QLatin1String("image_x"));
    const QJsonValue imageY = params.value(QLatin1String("image_y"));
    if (name == QLatin1String("click") && imageX.isDouble() && imageY.isDouble()) {
        // Maps picture pixels to the screen: with origin (100, 50) and scale 0.5, the picture
        // point (300, 40) becomes (250, 70). Written as !(scale > 0), the test also stops a NaN,
        // not just the 0 that stands for no picture.
        const QPointF origin = m_imageOrigin;
        const double scale = m_imageScale;
        if (!(scale > 0)) {
            co_return UIActionResult::failure(QStringLiteral("NO_IMAGE"), kNoImage);
        }
        const QPointF at(origin.x() + imageX.toDouble() * scale, origin.y() + imageY.toDouble() * scale);
        co_return co_await mouseClick(at, params, native);
    }
    // With no table a number means nothing here, so even a call with "el" goes to the native path
    // and not to NO_ELEMENT.
    if (m_elements.isEmpty()) {
        co_return std::nullopt;
    }
    const std::optional<int> number = elementNumber(params);
    if (!number) {
        co_return std::nullopt;
    }
    const auto found = m_elements.constFind(*number);
    if (found == m_elements.cend()) {
        co_return UIActionResult::failure(QStringLiteral("NO_ELEMENT"), kNoElementDetail);
    }
    // A copy, because forgetElements() may clear the table while the action is suspended, which
    // would leave the iterator dangling.
    const DesktopToolElement element = *found;
    // Without a reference there is nothing to name to the tool, so the centre of the frame is used
    // for whatever action came, including names outside the list below.
    if (element.ref.isEmpty() && name != QLatin1String("read_text")) {
        co_return co_await physical(name, params, element, native);
    }
    // Applies just to elements with a reference. "hover" and "drag" have no branch in
    // elementAction() and reach physical() through its last line.
    static const QStringList handled = {QStringLiteral("press"),     QStringLiteral("click"),
                                        QStringLiteral("show_menu"), QStringLiteral("set_value"),
                                        QStringLiteral("type_text"), QStringLiteral("focus"),
                                        QStringLiteral("read_text"), QStringLiteral("scroll"),
                                        QStringLiteral("hover"),     QStringLiteral("drag")};
    if (!handled.contains(name)) {
        co_return std::nullopt;
    }
    co_return co_await elementAction(name, params, element, native);
}

// Translates the action into the tool's command line and hands it to act(), which also does the
// repeat at the centre. The element comes by value, so `ref` stays valid across every suspension.
QCoro::Task<UIActionResult> AgentDesktopBackend::elementAction(QString name, QJsonObject params,
                                                               DesktopToolElement element,
                                                               UINativeActions& native)
{
    QPointer self(this);
    const QString& ref = element.ref;
    if (name == QLatin1String("press") || name == QLatin1String("click")) {
        const bool right = params.value(QLatin1String("button")).toString() == QLatin1String("right");
        // A count that is missing or not whole, such as 2.5, is taken as 1.
        const int count = wholeNumber(params.value(QLatin1String("count"))).value_or(1);
        // The tool's click by reference is used for a single left click only. A right button or
        // another count needs the pointer, and mouseClick() reads both from the params again.
        if (right || count != 1) {
            co_return co_await physical(name, params, element, native);
        }
        co_return (co_await act({QStringLiteral("click"), kHeaded, ref}, name, params, element, native))
            .result;
    }
    if (name == QLatin1String("show_menu")) {
        co_return (co_await act({QStringLiteral("right-click"), kHeaded, ref}, name, params, element, native))
            .result;
    }
    if (name == QLatin1String("set_value")) {
        const QJsonValue text = params.value(QLatin1String("text"));
        const QJsonValue value = params.value(QLatin1String("value"));
        // "text" wins over "value" when both are strings.
        const QString given = text.isString()    ? text.toString()
                              : value.isString() ? value.toString()
                                                 : QString();
        co_return (co_await act({QStringLiteral("set-value"), ref, given}, name, params, element, native))
            .result;
    }
    if (name == QLatin1String("type_text")) {
        const QString text = params.value(QLatin1String("text")).toString();
        // `byTool` matters here: after a repeat by the native typing, "submit" has already been
        // dealt with, and a second Return could send a form twice.
        const Acted typed = co_await act({QStringLiteral("type"), ref, text}, name, params, element, native);
        // Return goes only after the tool's own typing: the native typing presses it itself.
        if (!self || !typed.byTool || !typed.result.ok || !isTrue(params.value(QLatin1String("submit")))) {
            co_return typed.result;
        }
        // The typing took time, so the window is checked again before Return. The text is already
        // in by now, which is why this refusal reports its length: for "abc" it says 3 typed, not
        // 0.
        if (std::optional<UIActionResult> refused =
                co_await blocked(native, UIActionSupport::leftFrontBeforeReturn(graphemeCount(text)),
                                 InputRoad::Needs::Keyboard)) {
            co_return *refused;
        }
        if (self) {
            co_await m_runner.call({QStringLiteral("press"), QStringLiteral("return")});
        }
        co_return typed.result;
    }
    if (name == QLatin1String("focus")) {
        co_return (co_await act({QStringLiteral("focus"), kHeaded, ref}, name, params, element, native))
            .result;
    }
    if (name == QLatin1String("read_text")) {
        co_return co_await readText(element);
    }
    if (name == QLatin1String("scroll")) {
        const std::optional<int> dy = wholeNumber(params.value(QLatin1String("dy")));
        // "dy" wins over "direction", and its sign gives the direction: -3 becomes "up" by 3.
        // Without a whole "dy" the step is 5, downward unless "up" is asked for. The 64-bit type
        // lets std::abs() take the smallest int, whose magnitude does not fit an int.
        const qint64 amount =
            dy ? *dy : (params.value(QLatin1String("direction")).toString() == QLatin1String("up") ? -5 : 5);
        const QStringList arguments = {
            QStringLiteral("scroll"),      ref,
            QStringLiteral("--direction"), amount < 0 ? QStringLiteral("up") : QStringLiteral("down"),
            QStringLiteral("--amount"),    QString::number(std::abs(amount))};
        co_return (co_await act(arguments, name, params, element, native)).result;
    }
    co_return co_await physical(name, params, element, native);
}

// Reads through the tool and has no repeat at the centre, as a click cannot fetch text. The text
// passes through the mask before it goes into the result, in line with the rule that every line
// the assistant reads is masked.
QCoro::Task<UIActionResult> AgentDesktopBackend::readText(DesktopToolElement element)
{
    const QJsonObject answer = co_await m_runner.call(
        {QStringLiteral("get"), element.ref, QStringLiteral("--property"), QStringLiteral("text")});
    if (!isTrue(answer.value(QLatin1String("ok")))) {
        co_return UIActionResult::failure(DesktopToolRunner::code(answer), QString());
    }
    co_return UIActionResult::success(
        QString(), QJsonObject{{QStringLiteral("text"), m_mask(DesktopToolSnapshot::text(answer))}});
}

// Runs one tool command and sorts its answer into three outcomes: done, refused for good, or
// refused with a repeat allowed, which goes to physical(). In the last case `byTool` is false, and
// that is how type_text knows not to press Return itself.
QCoro::Task<AgentDesktopBackend::Acted> AgentDesktopBackend::act(QStringList arguments, QString name,
                                                                 QJsonObject params,
                                                                 DesktopToolElement element,
                                                                 UINativeActions& native)
{
    QPointer self(this);
    // The headed commands may click, the typing posts keys: both go to the action's window only.
    if (arguments.contains(kHeaded) || arguments.first() == QLatin1String("type")) {
        const bool typing = arguments.first() == QLatin1String("type");
        // Zero characters are reported because the check comes before the first key. Typing needs
        // the keyboard free of another client's grab, the headed commands the pointer.
        const UIActionResult notFront = typing ? UIActionSupport::leftFrontWhileTyping(0) : frontRefused();
        if (std::optional<UIActionResult> refused = co_await blocked(
                native, notFront, typing ? InputRoad::Needs::Keyboard : InputRoad::Needs::Pointer)) {
            co_return Acted{*refused, true};
        }
        if (!self) {
            // The object went away during the wait, so no member may be touched any more, m_runner
            // included.
            co_return Acted{UIActionResult::failure(QStringLiteral("FAILED"), QString()), false};
        }
    }
    const QJsonObject answer = co_await m_runner.call(std::move(arguments));
    if (!self) {
        co_return Acted{UIActionResult::failure(QStringLiteral("FAILED"), QString()), false};
    }
    // The disposition is taken from "data" if it is there, else from "error"; it tells what became
    // of the command and whether it may be repeated.
    QJsonValue disposition;
    const QJsonObject data = answer.value(QLatin1String("data")).toObject();
    const QJsonObject error = answer.value(QLatin1String("error")).toObject();
    if (answer.value(QLatin1String("data")).isObject() && data.contains(QLatin1String("disposition"))) {
        disposition = data.value(QLatin1String("disposition"));
    } else if (answer.value(QLatin1String("error")).isObject() &&
               error.contains(QLatin1String("disposition"))) {
        disposition = error.value(QLatin1String("disposition"));
    }
    const QJsonObject account = disposition.toObject();
    const QJsonValue delivery = account.value(QLatin1String("delivery"));
    // The delivery word becomes the detail of the result, on success and on failure alike, and
    // stays empty when the tool gave none.
    const QString word = disposition.isObject() && delivery.isString() ? delivery.toString() : QString();
    if (isTrue(answer.value(QLatin1String("ok")))) {
        co_return Acted{UIActionResult::success(word), true};
    }
    const QString code = DesktopToolRunner::code(answer);
    // A stale reference means the window changed: acting at the old frame would hit something else.
    if (disposition.isObject() && account.value(QLatin1String("retry")).toString() == QLatin1String("safe") &&
        account.value(QLatin1String("retry")).isString() && code != QLatin1String("STALE_REF")) {
        qCInfo(lcAgentDesktop, "%s: %s — физически", qPrintable(name), qPrintable(code));
        co_return Acted{co_await physical(name, params, element, native), false};
    }
    co_return Acted{UIActionResult::failure(code, word), true};
}

// Acts at the centre of the element's frame instead of by reference. Clicks go through
// mouseClick(), typing is a click followed by native keys, and the remaining actions are passed to
// the native path with the centre as their point.
QCoro::Task<UIActionResult> AgentDesktopBackend::physical(QString name, QJsonObject params,
                                                          DesktopToolElement element, UINativeActions& native)
{
    QPointer self(this);
    const std::optional<QPointF> centre = element.center();
    if (!centre) {
        co_return UIActionResult::failure(QStringLiteral("NO_FRAME"), kNoFrame);
    }
    QJsonObject working = params;
    // The number belongs to the tool's table, so the native path gets the point in its place.
    working.remove(QStringLiteral("el"));
    working.remove(QStringLiteral("element"));
    working.insert(QStringLiteral("x"), centre->x());
    working.insert(QStringLiteral("y"), centre->y());
    if (name == QLatin1String("press") || name == QLatin1String("click") || name == QLatin1String("focus")) {
        co_return co_await mouseClick(*centre, params, native);
    }
    if (name == QLatin1String("show_menu")) {
        // Overrides whatever "button" the caller gave, since a menu is opened by the right button.
        working.insert(QStringLiteral("button"), QStringLiteral("right"));
        co_return co_await mouseClick(*centre, working, native);
    }
    if (name == QLatin1String("hover")) {
        const std::optional<std::pair<qint64, qint64>> point = wholePoint(*centre);
        if (!point) {
            co_return UIActionResult::failure(QStringLiteral("BAD_ARGS"), QStringLiteral("точка вне экрана"));
        }
        co_await m_runner.call(
            {QStringLiteral("mouse-move"), kHeaded, QStringLiteral("--xy"), pointArgument(*point)});
        co_return UIActionResult::success();
    }
    if (name == QLatin1String("set_value") || name == QLatin1String("type_text")) {
        // Empty params make this one plain left click, whatever "count" or "button" the action
        // carries. It puts the keyboard focus into the field before the keys go.
        co_await mouseClick(*centre, QJsonObject(), native);
        if (!self) {
            co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
        }
        // The click may have changed which window holds the keyboard, so it is checked again.
        // Nothing has been typed yet, hence 0.
        if (std::optional<UIActionResult> refused = co_await blocked(
                native, UIActionSupport::leftFrontWhileTyping(0), InputRoad::Needs::Keyboard)) {
            co_return *refused;
        }
        // The click has used the point; what follows is keys only.
        working.remove(QStringLiteral("x"));
        working.remove(QStringLiteral("y"));
        // The native call below is a "type_text", which takes its string from "text", so the
        // "value" of a set_value is moved there. A "text" that is already present is kept.
        if (name == QLatin1String("set_value") && !working.contains(QLatin1String("text")) &&
            params.contains(QLatin1String("value"))) {
            working.insert(QStringLiteral("text"), params.value(QLatin1String("value")));
        }
        co_return co_await native.runNative(QStringLiteral("type_text"), working);
    }
    // Here come "scroll", "drag" and, for elements without a reference, names this class does not
    // know.
    co_return co_await native.runNative(name, working);
}

// Clicks with the tool's pointer first and with the native one when the tool does not answer ok.
// The road is checked before each of the two attempts.
QCoro::Task<UIActionResult> AgentDesktopBackend::mouseClick(QPointF at, QJsonObject params,
                                                            UINativeActions& native)
{
    QPointer self(this);
    if (std::optional<UIActionResult> refused =
            co_await blocked(native, frontRefused(), InputRoad::Needs::Pointer)) {
        co_return *refused;
    }
    if (!self) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
    }
    const std::optional<std::pair<qint64, qint64>> point = wholePoint(at);
    if (!point) {
        co_return UIActionResult::failure(QStringLiteral("BAD_ARGS"), QStringLiteral("точка вне экрана"));
    }
    const int count = wholeNumber(params.value(QLatin1String("count"))).value_or(1);
    const QJsonValue button = params.value(QLatin1String("button"));
    const bool right = button.toString() == QLatin1String("right");
    const QJsonObject answer = co_await m_runner.call(
        {QStringLiteral("mouse-click"), kHeaded, QStringLiteral("--xy"), pointArgument(*point),
         QStringLiteral("--button"), right ? QStringLiteral("right") : QStringLiteral("left"),
         QStringLiteral("--count"), QString::number(count)});
    if (!self) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
    }
    const bool ok = isTrue(answer.value(QLatin1String("ok")));
    qCInfo(lcAgentDesktop, "mouse %lld,%lld: %s", static_cast<long long>(point->first),
           static_cast<long long>(point->second), ok ? "ok" : qPrintable(DesktopToolRunner::code(answer)));
    if (ok) {
        co_return UIActionResult::success(QStringLiteral("мышью"));
    }
    // The native click gets the exact point, not the cut one: 10.9 goes to the tool as 10 but here
    // as 10.9.
    const QJsonObject fallback{
        {QStringLiteral("x"), at.x()},
        {QStringLiteral("y"), at.y()},
        {QStringLiteral("count"), count},
        {QStringLiteral("button"), button.isString() ? button : QJsonValue(QStringLiteral("left"))}};
    // The tool's attempt was a wait during which another window may have come to the front or a
    // stop may have arrived, so the earlier permission no longer holds.
    if (std::optional<UIActionResult> refused =
            co_await blocked(native, frontRefused(), InputRoad::Needs::Pointer)) {
        co_return *refused;
    }
    co_return co_await native.runNative(QStringLiteral("click"), fallback);
}

// The first call of an action brings the window to the front and remembers the road; later calls
// only check that same road. A window lost halfway is therefore answered with a refusal and not
// pulled back to the front. An empty result means "go on".
QCoro::Task<std::optional<UIActionResult>>
AgentDesktopBackend::blocked(UINativeActions& native, UIActionResult notFront, InputRoad::Needs needs)
{
    QPointer self(this);
    if (!m_road) {
        const std::optional<UIAppFront::Front> taken = co_await native.takeObservedFront();
        if (!self) {
            co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
        }
        if (!taken) {
            // No front was taken either because of a stop or because the window did not come
            // forward; the two get different answers.
            co_return native.stopped() ? UIActionSupport::stoppedResult() : frontRefused();
        }
        m_road.emplace(native.road(*taken));
    }
    const InputRoad::Result going = co_await m_road->check(needs);
    if (!self) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
    }
    if (going == InputRoad::Result::Done) {
        co_return std::nullopt;
    }
    // The caller's `notFront` supplies the error and detail, so a refusal in the middle of typing
    // can say how much was typed.
    co_return UIActionSupport::refusal(going, notFront.error, notFront.detail);
}
