/*
 * Tells whether an application's keyboard focus is in a terminal and can move it there, using
 * TerminalElementSearch for the tree reads. Both coroutines first ask whether the accessibility
 * bus is on, then run their reads in requests bounded by kTimeLimit.
 */
#include "Services/CodingAgents/Typing/TerminalFocus.h"

#include "Platform/Accessibility.h"
#include "Platform/AccessibleActions.h"
#include "Services/CodingAgents/Typing/TerminalElementSearch.h"

#include <QCoroFuture>

namespace TerminalFocus {

QCoro::Task<std::optional<Problem>> problem(Accessibility* accessibility, qint64 processId)
{
    // With the bus off nothing tells where the keys would go.
    if (!accessibility || !co_await accessibility->isBusEnabled()) {
        co_return Problem{AgentRefusal::FocusUnreadable, std::nullopt};
    }
    const auto reply = co_await accessibility->request<std::optional<QString>>(
        kTimeLimit, [processId](AccessibleTree& tree) {
            return TerminalElementSearch::focusedDescription(tree, processId);
        });
    if (!reply) {
        co_return Problem{AgentRefusal::FocusUnreadable, std::nullopt};
    }
    const std::optional<QString> description = *reply;
    // "Terminal 1 text" passes and gives no problem, while "main.cpp text" becomes
    // EditorFocusElsewhere with that description. A missing description also ends there, with
    // nothing in focused.
    if (description && TerminalElementSearch::mentionsTerminal(*description)) {
        co_return std::nullopt;
    }
    co_return Problem{AgentRefusal::EditorFocusElsewhere, description};
}

QCoro::Task<std::optional<AccessibleRef>> focusTerminal(Accessibility& accessibility, qint64 processId,
                                                        std::optional<AccessibleRef> known)
{
    if (!co_await accessibility.isBusEnabled()) {
        co_return std::nullopt;
    }
    const auto found = co_await accessibility.request<std::optional<AccessibleRef>>(
        kTimeLimit, [known, processId](AccessibleTree& tree) -> std::optional<AccessibleRef> {
            // The known element is tried inside the same request, so a search of the window runs
            // only when it no longer answers.
            if (known && TerminalElementSearch::isAlive(tree, *known)) {
                return known;
            }
            return TerminalElementSearch::findTerminal(tree, processId);
        });
    // A failed request and a search that found nothing become the same empty value here.
    const std::optional<AccessibleRef> element = found.value_or(std::nullopt);
    if (!element) {
        co_return std::nullopt;
    }
    const AccessibleRef target = *element;
    co_await accessibility.request<bool>(
        kTimeLimit, [target](AccessibleTree& tree) { return tree.actions().grabFocus(target); });
    co_return element;
}

} // namespace TerminalFocus
