/*
 * Small steps shared by the UI action classes: finding the element an action names, pressing it,
 * and wording the refusals. The element lookup combines the request's parameters with the stored
 * observation, and pressing goes through the accessible tree. The remaining helpers build failure
 * results, so a stop or a lost window is answered the same way wherever it is noticed.
 */
#include "Services/UIActuation/UIActionSupport.h"

#include "Platform/AccessibleActions.h"
#include "Services/UIActuation/UIActionParams.h"

namespace UIActionSupport {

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
    // Halves are rounded down: a frame at x = 10 with width 5 gives 10 + 2 = 12.
    return QPoint(frame->x() + frame->width() / 2, frame->y() + frame->height() / 2);
}

std::optional<UIElementRef> element(const UIElementRegistry& registry, const QJsonObject& params)
{
    const std::optional<int> number = UIActionParams::element(params);
    if (!number) {
        return std::nullopt;
    }
    const std::optional<UIObservation> last = registry.last();
    // A number taken from another observation than the one stored is refused.
    const QString from = params.value(QLatin1String("observation")).toString();
    // A request without an observation id skips the comparison and is taken to mean the stored
    // observation.
    if (!last || (!from.isEmpty() && from != last->id)) {
        return std::nullopt;
    }
    return registry.element(*number);
}

bool pressElement(AccessibleTree& tree, const AccessibleRef& element, const QStringList& wanted,
                  bool firstAsLast)
{
    const std::optional<QStringList> names = tree.actions().actionNames(element);
    if (!names || names->isEmpty()) {
        return false;
    }
    // The order of `wanted` decides, not the element's own: for wanted "click", "press" and
    // actions "Press", "Click" it does action 1. The first match is final, even when doAction
    // fails.
    for (const QString& name : wanted) {
        for (qsizetype i = 0; i < names->size(); ++i) {
            if (names->at(i).compare(name, Qt::CaseInsensitive) == 0) {
                return tree.actions().doAction(element, int(i));
            }
        }
    }
    // Index 0 exists here because an empty action list has already returned false.
    return firstAsLast && tree.actions().doAction(element, 0);
}

bool stopped(const UIActionStops* stops)
{
    return stops && stops->stopped();
}

UIActionResult stoppedResult()
{
    return UIActionResult::failure(QStringLiteral("FAILED"), kStopped);
}

UIActionResult refusal(InputRoad::Result result, const QString& code, const QString& detail)
{
    return result == InputRoad::Result::Stopped ? stoppedResult() : UIActionResult::failure(code, detail);
}

UIActionResult leftFrontWhileTyping(qsizetype typed)
{
    return UIActionResult::failure(QStringLiteral("NOT_FRONT"),
                                   QStringLiteral("%1 (набрано %2 симв.)").arg(kNotFront).arg(typed));
}

UIActionResult leftFrontBeforeReturn(qsizetype typed)
{
    return UIActionResult::failure(
        QStringLiteral("NOT_FRONT"),
        QStringLiteral("%1 (набрано %2 симв., Enter не нажат)").arg(kNotFront).arg(typed));
}

} // namespace UIActionSupport
