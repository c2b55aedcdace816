/*
 * Finds a process's application object in the accessibility tree, orders its top-level objects and
 * picks the window to show. The three steps are meant to feed each other in that order.
 */
#include "Services/UIActuation/UIAppWindows.h"

#include "Services/UIActuation/UIAttributes.h"

namespace UIAppWindows {

// A failed read of the desktop and a process that is not there look the same to the caller.
std::optional<AccessibleRef> application(AccessibleTree& tree, qint64 pid)
{
    const std::optional<QList<AccessibleRef>> applications = tree.children(tree.desktop());
    if (!applications) {
        return std::nullopt;
    }
    for (const AccessibleRef& candidate : *applications) {
        if (tree.processId(candidate) == pid) {
            return candidate;
        }
    }
    return std::nullopt;
}

QList<AccessibleRef> topLevels(AccessibleTree& tree, const AccessibleRef& application)
{
    QList<AccessibleRef> windows;
    QList<AccessibleRef> active;
    for (const AccessibleRef& child : tree.children(application).value_or(QList<AccessibleRef>{})) {
        const std::optional<AccessibleStates> states = tree.states(child);
        // An object whose states cannot be read counts as not active. With only B active, A, B, C
        // becomes B, A, C.
        if (states && states->has(AccessibleState::Active)) {
            active.append(child);
        } else {
            windows.append(child);
        }
    }
    return active + windows;
}

// Applications' own windows are frames and dialogs; toolkits give their popups (menus, tooltips,
// the lists of combo boxes) top-level objects of the plain window role, which come after.
std::optional<AccessibleRef> shownWindow(AccessibleTree& tree, const QList<AccessibleRef>& topLevels)
{
    std::optional<AccessibleRef> plainWindow;
    for (const AccessibleRef& candidate : topLevels) {
        const QString role = tree.roleName(candidate).value_or(QString());
        if (role == QLatin1String("window")) {
            // Remembers only the first plain window; a frame found later still wins over it.
            plainWindow = plainWindow.value_or(candidate);
        } else if (UIAttributes::roleOf(role).role == QLatin1String("AXWindow")) {
            return candidate;
        }
    }
    if (plainWindow) {
        return plainWindow;
    }
    if (topLevels.isEmpty()) {
        return std::nullopt;
    }
    // Nothing window-like was found, so an object of any other role will do.
    return topLevels.first();
}

} // namespace UIAppWindows
