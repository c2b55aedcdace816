/*
 * Walks an application's accessibility tree from the desktop down: process id to application
 * object, application to window, window to its elements breadth first. findTerminal scores the
 * elements it visits and keeps the best one, activeWindowPageTabs counts tabs over the same kind
 * of walk, and focusedDescription turns the focused element into text that mentionsTerminal can
 * test. No result is kept between calls; a search starts again from the process id and reads
 * through the AccessibleTree it is given. Both walks end at kSearchLimit elements or when the
 * tree's time is up, and then return what they have so far.
 */
#include "Services/CodingAgents/Typing/TerminalElementSearch.h"

#include "Platform/FocusedObjectSearch.h"

#include <QSet>

#include <deque>

namespace TerminalElementSearch {

namespace {

// Drops empty parts before joining, so {"", "Terminal 1", "text"} gives "Terminal 1 text" without
// a stray leading space.
QString joined(const QStringList& parts)
{
    QStringList present;
    for (const QString& part : parts) {
        if (!part.isEmpty()) {
            present.append(part);
        }
    }
    return present.join(QLatin1Char(' '));
}

// Roles of the objects a terminal's text is typed into; password fields are never among them.
bool isTextRole(const QString& role)
{
    static const QSet<QString> roles{QStringLiteral("text"), QStringLiteral("entry"),
                                     QStringLiteral("terminal")};
    return roles.contains(role);
}

// 2 for a Claude Code terminal, 1 for another terminal, 0 for anything else.
int terminalScore(const AccessibleTree::ElementFacts& facts)
{
    // The role is tested before the label, so a button or tab called "Terminal" scores 0.
    if (!isTextRole(facts.roleName)) {
        return 0;
    }
    const QString label = joined({facts.description, facts.name});
    // An element with the role "terminal" counts even without a label; a "text" or "entry" needs
    // the word in its description or name.
    if (!mentionsTerminal(label) && facts.roleName != QStringLiteral("terminal")) {
        return 0;
    }
    // This only raises an element that already passed as a terminal: a text entry labelled just
    // "Claude" has returned 0 above, while "Terminal 1, claude" gives 2.
    const bool claude =
        label.contains(QStringLiteral("✳")) || label.contains(QStringLiteral("claude"), Qt::CaseInsensitive);
    return claude ? 2 : 1;
}

} // namespace

std::optional<AccessibleRef> applicationOf(AccessibleTree& tree, qint64 processId)
{
    const AccessibleRef desktop = tree.desktop();
    const std::optional<QList<AccessibleRef>> applications = tree.children(desktop);
    // A desktop whose children cannot be read is treated as an empty list, so it ends like a
    // process that is not on the bus.
    for (const AccessibleRef& application : applications.value_or(QList<AccessibleRef>())) {
        if (tree.timedOut()) {
            return std::nullopt;
        }
        if (tree.processId(application) == processId) {
            return application;
        }
    }
    return std::nullopt;
}

std::optional<AccessibleRef> frontWindow(AccessibleTree& tree, const AccessibleRef& application)
{
    const std::optional<QList<AccessibleRef>> windows = tree.children(application);
    if (!windows || windows->isEmpty()) {
        return std::nullopt;
    }
    // The first window with the Active state wins; a window whose states cannot be read is passed
    // over, not treated as an error.
    for (const AccessibleRef& window : *windows) {
        const std::optional<AccessibleStates> states = tree.states(window);
        if (states && states->has(AccessibleState::Active)) {
            return window;
        }
    }
    return windows->first();
}

bool mentionsTerminal(const QString& text)
{
    return text.contains(QStringLiteral("terminal"), Qt::CaseInsensitive) ||
           text.contains(QStringLiteral("терминал"), Qt::CaseInsensitive);
}

std::optional<QString> focusedDescription(AccessibleTree& tree, qint64 processId)
{
    const std::optional<AccessibleRef> focused = FocusedObjectSearch(tree).focusedElement(processId);
    if (!focused) {
        return std::nullopt;
    }
    const std::optional<AccessibleTree::ElementFacts> facts = tree.facts(*focused);
    // Something holds the focus but its facts cannot be read. The empty string keeps this case
    // apart from the nullopt above, and mentionsTerminal finds no terminal in it.
    if (!facts) {
        return QString();
    }
    return joined({facts->description, facts->name, facts->roleName});
}

std::optional<AccessibleRef> findTerminal(AccessibleTree& tree, qint64 processId)
{
    const std::optional<AccessibleRef> application = applicationOf(tree, processId);
    const std::optional<AccessibleRef> window = application ? frontWindow(tree, *application) : std::nullopt;
    if (!window) {
        return std::nullopt;
    }
    std::deque<AccessibleRef> queue{*window};
    std::optional<AccessibleRef> best;
    int bestScore = 0;
    // The count goes up for each element taken from the queue, unreadable ones included, because
    // continue still runs the increment.
    for (int examined = 0; !queue.empty() && examined < kSearchLimit && !tree.timedOut(); ++examined) {
        const AccessibleRef element = queue.front();
        queue.pop_front();
        const std::optional<AccessibleTree::ElementFacts> facts = tree.facts(element);
        // An unreadable element is skipped together with its subtree, since its children are only
        // queued further down.
        if (!facts) {
            continue;
        }
        const int score = terminalScore(*facts);
        // Strictly greater keeps the first of equals: scores met in the order 1, 1, 2 select the
        // first element, pass over the second, then switch to the third.
        if (score > bestScore) {
            best = element;
            bestScore = score;
            // 2 is the highest score terminalScore gives, so no later element could replace this
            // one.
            if (score == 2) {
                break;
            }
        }
        // Leaves are not asked for their children, which saves a read from the tree for each of
        // them.
        if (facts->childCount > 0) {
            const std::optional<QList<AccessibleRef>> children = tree.children(element);
            for (const AccessibleRef& child : children.value_or(QList<AccessibleRef>())) {
                queue.push_back(child);
            }
        }
    }
    return best;
}

std::optional<int> activeWindowPageTabs(AccessibleTree& tree, qint64 processId)
{
    const std::optional<AccessibleRef> application = applicationOf(tree, processId);
    const std::optional<QList<AccessibleRef>> windows =
        application ? tree.children(*application) : std::nullopt;
    std::optional<AccessibleRef> active;
    for (const AccessibleRef& window : windows.value_or(QList<AccessibleRef>())) {
        const std::optional<AccessibleStates> states = tree.states(window);
        if (states && states->has(AccessibleState::Active)) {
            active = window;
        }
    }
    // Unlike frontWindow there is no fallback to the first window: tabs are counted for an active
    // window or not at all.
    if (!active) {
        return std::nullopt;
    }
    std::deque<AccessibleRef> queue{*active};
    int tabs = 0;
    for (int examined = 0; !queue.empty() && examined < kSearchLimit && !tree.timedOut(); ++examined) {
        const AccessibleRef element = queue.front();
        queue.pop_front();
        const std::optional<AccessibleTree::ElementFacts> facts = tree.facts(element);
        if (!facts || facts->childCount == 0) {
            continue;
        }
        const std::optional<QList<AccessibleRef>> children = tree.children(element);
        for (const AccessibleRef& child : children.value_or(QList<AccessibleRef>())) {
            // A tab counts only as a direct child of a tab list: a list holding three page tabs
            // and a button adds 3.
            if (facts->roleName == QStringLiteral("page tab list") &&
                tree.roleName(child) == std::optional<QString>(QStringLiteral("page tab"))) {
                ++tabs;
            }
            // Children are queued whatever their role, so tab lists nested deeper in the window
            // are counted too.
            queue.push_back(child);
        }
    }
    return tabs;
}

bool isAlive(AccessibleTree& tree, const AccessibleRef& element)
{
    // The role serves as the probe: any answer means alive, whatever the role is.
    return tree.roleName(element).has_value();
}

} // namespace TerminalElementSearch
