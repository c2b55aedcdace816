/*
 * Carries out actions on one element of the stored observation. Each action looks the element up
 * in the registry, copies its reference into a time-limited accessibility request and turns the
 * reply into a UIActionResult. Pressing and focusing have a second road, a left click at the
 * centre of the recorded frame, taken only after the observed application is in front. The
 * coroutines can outlive the object, so the ones that use members after a wait hold a QPointer to
 * it and test that first.
 */
#include "Services/UIActuation/UIElementActions.h"

#include "Core/Base/GraphemeCount.h"
#include "Core/Base/LenientJson.h"
#include "Platform/AccessibleActions.h"
#include "Services/UIActuation/UIActionParams.h"
#include "Services/UIActuation/UIAppFront.h"
#include "Services/UIActuation/UIAttributes.h"
#include "Services/UIActuation/UIElementText.h"

#include <QPointer>

#include <QCoro/QCoroFuture>

#include <cmath>

using namespace UIActionSupport;

namespace {

// Counted in graphemes, and used when "max_chars" does not read as an integer.
constexpr int kDefaultMaxChars = 20000;

// Selection belongs to the container, so the parent is asked to select its child by index. Without
// a parent or an index the result is false and nothing is selected.
bool selectInParent(AccessibleTree& tree, const AccessibleRef& element)
{
    const std::optional<AccessibleRef> parent = tree.parent(element);
    const std::optional<int> index = tree.indexInParent(element);
    return parent && index && tree.actions().selectChild(*parent, *index);
}

} // namespace

// The references and `stops` are kept, not copied, so what they refer to must outlive this object;
// `stops` may be null.
UIElementActions::UIElementActions(Accessibility& accessibility, DesktopInput& input,
                                   const UIElementRegistry& registry, UIAppFront& front, UITextMask mask,
                                   const UIActionStops* stops, QObject* parent)
    : QObject(parent), m_accessibility(accessibility), m_input(input), m_registry(registry), m_front(front),
      m_mask(std::move(mask)), m_stops(stops)
{}

QCoro::Task<UIActionResult> UIElementActions::press(QJsonObject params)
{
    return activate(std::move(params), false);
}

QCoro::Task<UIActionResult> UIElementActions::showMenu(QJsonObject params)
{
    return activate(std::move(params), true);
}

// Tries the element's own action, then for a press of a row its selection in the parent, then for
// a press the click. The success text tells which one worked: the bare role, the role marked as
// selected, or the role with the click and the code of the refused action.
QCoro::Task<UIActionResult> UIElementActions::activate(QJsonObject params, bool showMenu)
{
    QPointer self(this);
    const std::optional<UIElementRef> target = element(m_registry, params);
    if (!target) {
        co_return UIActionResult::failure(QStringLiteral("NO_ELEMENT"), kNoElement);
    }
    const AccessibleRef ref = target->element;
    // The registry entry is tested by role alone, with an empty subrole.
    const bool rowLike = UIAttributes::isRow(target->role, QString());
    // Refused is an answer from the element; a request that got no answer arrives as the error of
    // `reply` instead.
    enum Outcome
    {
        Pressed,
        Selected,
        Refused
    };
    // The lambda captures copies only, so it needs nothing from this object while the request
    // runs.
    const auto reply = co_await m_accessibility.request<Outcome>(
        kActionTimeLimit, [ref, showMenu, rowLike](AccessibleTree& tree) {
            // Several spellings of the same action are listed because elements name their actions
            // differently.
            const QStringList wanted =
                showMenu ? QStringList{QStringLiteral("ShowMenu"), QStringLiteral("showMenu"),
                                       QStringLiteral("menu"), QStringLiteral("popup")}
                         : QStringList{QStringLiteral("click"),    QStringLiteral("press"),
                                       QStringLiteral("activate"), QStringLiteral("jump"),
                                       QStringLiteral("Press"),    QStringLiteral("toggle")};
            if (pressElement(tree, ref, wanted, !showMenu)) {
                return Pressed;
            }
            // Reached only when no press action worked. A menu request never selects the row.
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
    // A refusal by the element gets a fixed code, a failed request the code of its error. Either
    // way a press goes on to the click.
    const QString code = reply ? QStringLiteral("AX -25206") : axCode(reply.error());
    // No click stands in for a menu: the one below uses the left button, which would press the
    // element.
    if (showMenu) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), code);
    }
    // The frame comes from the stored observation and is not read again, so the click lands where
    // the element was observed.
    const std::optional<QPoint> at = centre(target->frame);
    if (!at || !m_input.isAvailable()) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), code);
    }
    // The element's answer took a while: the stop may have come meanwhile.
    if (stopped(m_stops)) {
        co_return stoppedResult();
    }
    const std::optional<UIAppFront::Front> front = co_await m_front.takeFront(m_front.observedApp());
    if (!front) {
        co_return UIActionResult::failure(QStringLiteral("NOT_FRONT"), kNotFront);
    }
    // m_front and m_stops are used next, and the wait above may have outlasted the object.
    if (!self) {
        co_return stoppedResult();
    }
    InputRoad road = m_front.road(*front, m_stops);
    const InputRoad::Result clicked = co_await road.click(*at, DesktopInput::Button::Left, 1);
    if (clicked != InputRoad::Result::Done) {
        co_return refusal(clicked, QStringLiteral("NOT_FRONT"), kNotFront);
    }
    co_return UIActionResult::success(target->role + QStringLiteral(" — кликом (%1)").arg(code));
}

// After the wait only locals and the reply are used, so no QPointer is needed here. There is no
// click to fall back on; the failure text suggests focus followed by type_text.
QCoro::Task<UIActionResult> UIElementActions::setValue(QJsonObject params)
{
    const std::optional<UIElementRef> target = element(m_registry, params);
    if (!target) {
        co_return UIActionResult::failure(QStringLiteral("NO_ELEMENT"), QString());
    }
    // "text" when it is a string, else "value" when it is one, else nothing at all.
    const QString wanted = LenientJson::string(params, QLatin1StringView("text"))
                               .value_or(LenientJson::string(params, QLatin1StringView("value"), QString()));
    const AccessibleRef ref = target->element;
    const auto reply =
        co_await m_accessibility.request<bool>(kActionTimeLimit, [ref, wanted](AccessibleTree& tree) {
            // The result is ignored: the text is written even when the element does not take the
            // focus.
            tree.actions().grabFocus(ref);
            if (tree.actions().setText(ref, wanted)) {
                return true;
            }
            // A ranged element (a slider, a spin box) takes the number the text spells.
            bool isNumber = false;
            // " 42.5 " is trimmed and set as 42.5, while "abc" is no number and fails. Qt also
            // parses "inf" and "nan" successfully, hence the separate test for a finite value.
            const double number = wanted.trimmed().toDouble(&isNumber);
            return isNumber && std::isfinite(number) && tree.actions().setNumber(ref, number);
        });
    if (reply && *reply) {
        co_return UIActionResult::success();
    }
    const QString code = reply ? QStringLiteral("AX -25200") : axCode(reply.error());
    co_return UIActionResult::failure(QStringLiteral("FAILED"),
                                      code + QStringLiteral(" — попробуй focus + type_text"));
}

QCoro::Task<UIActionResult> UIElementActions::focus(QJsonObject params)
{
    QPointer self(this);
    const std::optional<UIElementRef> target = element(m_registry, params);
    if (!target) {
        co_return UIActionResult::failure(QStringLiteral("NO_ELEMENT"), QString());
    }
    // The focus moves the keyboard: nothing is touched unless the observed application is in front.
    const std::optional<UIAppFront::Front> front = co_await m_front.takeFront(m_front.observedApp());
    if (!front) {
        co_return UIActionResult::failure(QStringLiteral("NOT_FRONT"), QString());
    }
    // `self` is tested first because m_stops is a member and may be read only while the object
    // lives.
    if (!self || stopped(m_stops)) {
        co_return stoppedResult();
    }
    const AccessibleRef ref = target->element;
    const auto reply = co_await m_accessibility.request<bool>(
        kActionTimeLimit, [ref](AccessibleTree& tree) { return tree.actions().grabFocus(ref); });
    if (!self) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
    }
    if (reply && *reply) {
        co_return UIActionResult::success();
    }
    // Both a refusal and a failed request lead to the click; the code is reported only when no
    // click is possible.
    const QString code = reply ? QStringLiteral("AX -25200") : axCode(reply.error());
    const std::optional<QPoint> at = centre(target->frame);
    if (!at || !m_input.isAvailable()) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), code);
    }
    // The element's answer took a while: the stop, another window or a grab may have come meanwhile.
    InputRoad road = m_front.road(*front, m_stops);
    const InputRoad::Result clicked = co_await road.click(*at, DesktopInput::Button::Left, 1);
    if (clicked != InputRoad::Result::Done) {
        co_return refusal(clicked, QStringLiteral("NOT_FRONT"), QString());
    }
    co_return UIActionResult::success(QStringLiteral("кликом"));
}

QCoro::Task<UIActionResult> UIElementActions::readText(QJsonObject params)
{
    const std::optional<UIElementRef> target = element(m_registry, params);
    if (!target) {
        co_return UIActionResult::failure(QStringLiteral("NO_ELEMENT"), QString());
    }
    // A negative limit becomes 0, which returns an empty text but still the full length.
    const int maxChars =
        std::max(0, UIActionParams::integer(params, QStringLiteral("max_chars")).value_or(kDefaultMaxChars));
    const AccessibleRef ref = target->element;
    // A local copy for the lambda to capture, so the request does not reach into this object.
    UITextMask mask = m_mask;
    const auto reply = co_await m_accessibility.request<std::optional<QString>>(
        kReadTimeLimit, [ref, mask](AccessibleTree& tree) { return UIElementText(tree, mask).read(ref); });
    // Once the element is known the reading never fails: what cannot be read is no text.
    const QString whole = reply && *reply ? **reply : QString();
    // The length is that of the whole text, so a caller can tell that it was cut: 25000 graphemes
    // under the default limit give 20000 of them and a length of 25000.
    co_return UIActionResult::success(QString(),
                                      QJsonObject{{QStringLiteral("text"), leftGraphemes(whole, maxChars)},
                                                  {QStringLiteral("length"), graphemeCount(whole)}});
}
