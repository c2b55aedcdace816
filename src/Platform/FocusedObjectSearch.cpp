/*
 * Walks the accessibility tree from the desktop through applications and their active windows down
 * to the focused object, then reads from it what the caller asked for. The walk leaves its trail
 * in m_path, spends m_budget and may set m_failed; none of these is reset here, so each search
 * needs a fresh instance. focusedContent() relies on focusedSelection() having filled the path.
 */
#include "Platform/FocusedObjectSearch.h"

std::optional<AccessibleObject> FocusedObjectSearch::focusedObject(qint64 processId)
{
    const std::optional<AccessibleRef> focused = findFocused(processId);
    if (!focused) {
        return std::nullopt;
    }
    return describe(*focused);
}

AccessibleSelection FocusedObjectSearch::focusedSelection(qint64 processId)
{
    using Status = AccessibleSelection::Status;
    const std::optional<AccessibleRef> focused = findFocused(processId);
    if (!focused) {
        // m_failed tells a search cut short by a failed listing or a timeout from one that met no
        // focused object. A spent budget alone counts as NoFocus.
        return {m_failed ? Status::Unavailable : Status::NoFocus, {}, {}};
    }
    // The object is described before its text is asked for, so it goes back to the caller even
    // when a later read makes the status Unavailable.
    AccessibleSelection selection{Status::NotText, describe(*focused), {}};
    const std::optional<bool> hasText = m_tree.hasText(*focused);
    if (!hasText) {
        selection.status = Status::Unavailable;
        return selection;
    }
    if (!*hasText) {
        return selection;
    }
    const std::optional<QString> text = m_tree.selectedText(*focused);
    if (!text) {
        selection.status = Status::Unavailable;
        return selection;
    }
    selection.status = Status::Text;
    selection.text = *text;
    return selection;
}

FocusedObjectSearch::Content FocusedObjectSearch::focusedContent(qint64 processId)
{
    Content content{focusedSelection(processId), std::nullopt, std::nullopt};
    // Empty when nothing was found, since findBelow() takes every object it backs out of off the
    // path again.
    if (m_path.isEmpty()) {
        return content;
    }
    if (content.selection.status == AccessibleSelection::Status::Text &&
        !isPasswordField(content.selection.object)) {
        content.text = m_tree.text(m_path.last());
    }
    // The window is asked first, then the objects from the focused one outwards: a path of window,
    // panel, field is asked as window, field, panel. The loop stops before index 0 because the
    // window is already at the head.
    QList<AccessibleRef> shown{m_path.first()};
    for (qsizetype i = m_path.size() - 1; i > 0; --i) {
        shown.append(m_path.at(i));
    }
    for (const AccessibleRef& object : std::as_const(shown)) {
        if (m_tree.timedOut()) {
            break;
        }
        if (std::optional<QString> address = m_tree.documentAddress(object)) {
            content.document = std::move(address);
            break;
        }
    }
    return content;
}

bool FocusedObjectSearch::isPasswordField(const AccessibleObject& object)
{
    return object.role == QStringLiteral("password text");
}

std::optional<AccessibleRef> FocusedObjectSearch::findFocused(qint64 processId)
{
    // The desktop's applications and an application's windows are each taken in one call: other
    // applications come and go on the bus while the search runs, and reading them one index at a
    // time would then skip the one after a leaving one.
    const std::optional<QList<AccessibleRef>> applications = m_tree.children(m_tree.desktop());
    if (!applications) {
        m_failed = true;
        return std::nullopt;
    }
    for (const AccessibleRef& application : *applications) {
        if (m_budget <= 0 || m_tree.timedOut()) {
            break;
        }
        if (isOtherProcess(application, processId)) {
            continue;
        }
        if (std::optional<AccessibleRef> found = findInApplication(application)) {
            return found;
        }
    }
    m_failed = m_failed || m_tree.timedOut();
    return std::nullopt;
}

std::optional<AccessibleRef> FocusedObjectSearch::findInApplication(const AccessibleRef& application)
{
    const std::optional<QList<AccessibleRef>> windows = m_tree.children(application);
    if (!windows) {
        m_failed = true;
        return std::nullopt;
    }
    for (const AccessibleRef& window : *windows) {
        if (m_budget <= 0 || m_tree.timedOut()) {
            break;
        }
        const std::optional<AccessibleStates> states = m_tree.states(window);
        // A window whose states cannot be read is passed over like an inactive one, without
        // setting m_failed.
        if (!states || !states->has(AccessibleState::Active)) {
            continue;
        }
        if (std::optional<AccessibleRef> found = findBelow(window)) {
            return found;
        }
    }
    return std::nullopt;
}

std::optional<AccessibleRef> FocusedObjectSearch::findBelow(const AccessibleRef& object)
{
    // One budget covers all windows and applications together. This return comes before the
    // append, so the path needs no undoing here.
    if (--m_budget < 0) {
        return std::nullopt;
    }
    m_path.append(object);
    std::optional<AccessibleRef> found = lookBelow(object);
    // An object stays on the path only if the focus is at or below it. After a hit the path runs
    // from the window to the focused object; after a miss it is as it was before the call.
    if (!found) {
        m_path.removeLast();
    }
    return found;
}

std::optional<AccessibleRef> FocusedObjectSearch::lookBelow(const AccessibleRef& object)
{
    const std::optional<AccessibleStates> states = m_tree.states(object);
    if (!states) {
        return std::nullopt;
    }
    if (states->has(AccessibleState::Focused)) {
        return object;
    }
    // Tested after Focused, so a focused object is found even if it does not report Showing. Any
    // other object that is not showing ends the descent, and its whole subtree costs no further
    // calls.
    if (!states->has(AccessibleState::Showing)) {
        return std::nullopt;
    }
    const std::optional<int> count = m_tree.childCount(object);
    for (int i = 0; count && i < *count && m_budget > 0 && !m_tree.timedOut(); ++i) {
        const std::optional<AccessibleRef> child = m_tree.childAt(object, i);
        if (!child) {
            // One unreadable child does not end the search: the focus may still be below a
            // sibling.
            continue;
        }
        if (std::optional<AccessibleRef> found = findBelow(*child)) {
            return found;
        }
    }
    return std::nullopt;
}

bool FocusedObjectSearch::isOtherProcess(const AccessibleRef& application, qint64 processId)
{
    if (processId <= 0) {
        return false;
    }
    const std::optional<qint64> owner = m_tree.processId(application);
    // An application whose process cannot be read counts as another one, so a search for a given
    // process never answers with an object of an unidentified application.
    return !owner || *owner != processId;
}

AccessibleObject FocusedObjectSearch::describe(const AccessibleRef& object)
{
    AccessibleObject described;
    // Reads that fail leave an empty string or 0, so a partly readable object is still described.
    described.name = m_tree.name(object).value_or(QString());
    described.role = m_tree.roleName(object).value_or(QString());
    described.processId = m_tree.processId(object).value_or(0);
    if (const std::optional<AccessibleRef> application = m_tree.application(object)) {
        described.applicationName = m_tree.name(*application).value_or(QString());
    }
    return described;
}
