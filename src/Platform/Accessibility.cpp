/*
 * Puts questions to the accessibility tree as queued requests under the default time limit. A
 * continuation then replaces a failed reply with a plain default (false, no object, an empty
 * selection), while watchEvents hands the failure on to its caller.
 */
#include "Platform/Accessibility.h"

#include "Platform/FocusedObjectSearch.h"

QFuture<bool> Accessibility::isBusEnabled()
{
    // Launch::Sync runs the continuation on the thread that finishes the request, or right here if
    // it has already finished.
    return request<bool>(kDefaultTimeLimit,
                         [](AccessibleTree& tree) { return tree.isBusEnabled().value_or(false); })
        .then(QtFuture::Launch::Sync, [](const Reply<bool>& reply) { return reply.value_or(false); });
}

QFuture<std::optional<AccessibleObject>> Accessibility::focusedObject(qint64 processId)
{
    return request<std::optional<AccessibleObject>>(kDefaultTimeLimit,
                                                    [processId](AccessibleTree& tree) {
                                                        return FocusedObjectSearch(tree).focusedObject(
                                                            processId);
                                                    })
        .then(QtFuture::Launch::Sync, [](const Reply<std::optional<AccessibleObject>>& reply) {
            return reply.value_or(std::nullopt);
        });
}

QFuture<AccessibleSelection> Accessibility::focusedSelection(qint64 processId)
{
    return request<AccessibleSelection>(kDefaultTimeLimit,
                                        [processId](AccessibleTree& tree) {
                                            return FocusedObjectSearch(tree).focusedSelection(processId);
                                        })
        .then(QtFuture::Launch::Sync,
              [](const Reply<AccessibleSelection>& reply) { return reply.value_or(AccessibleSelection{}); });
}

QFuture<Accessibility::Reply<bool>> Accessibility::watchEvents(const QString& kind)
{
    return request<bool>(kDefaultTimeLimit, [kind](AccessibleTree& tree) { return tree.watchEvents(kind); });
}

void Accessibility::post(Request request)
{
    // With a null tree answer() returns the failure and never calls the work, so request() hands
    // back a future that is already finished.
    request.run(nullptr, AccessibilityFailure::Unavailable);
}
