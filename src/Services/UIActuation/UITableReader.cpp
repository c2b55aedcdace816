/*
 * Collects the showing cells of the tables in an application's first top-level window. A
 * depth-first search gathers the table objects, then each table's children are fetched by index
 * and filtered. Both stages share one deadline, and the search also has a visit counter, which is
 * reset at the start of every call. Running out of time or reaching the limit gives the cells
 * found so far.
 */
#include "Services/UIActuation/UITableReader.h"

#include "Services/UIActuation/UIAppWindows.h"
#include "Services/UIActuation/UITreeReader.h"

#include <algorithm>

namespace {

// The role is checked before this limit, so a table at depth 14 is still found, while other
// objects at that depth are not opened.
constexpr int kTableSearchDepth = 13;

} // namespace

bool UITableReader::pastDeadline() const
{
    return std::chrono::steady_clock::now() > m_deadline || m_tree.timedOut();
}

void UITableReader::findTables(const AccessibleRef& ref, int depth, QList<AccessibleRef>& tables)
{
    // The counter spans the whole search, not one branch, so a large early branch leaves less for
    // the later ones.
    if (pastDeadline() || ++m_visited > UITreeReader::kMaxVisited) {
        return;
    }
    const QString role = m_tree.roleName(ref).value_or(QString());
    if (role == QLatin1String("table") || role == QLatin1String("tree table")) {
        tables.append(ref);
        // The search does not descend into a table, so one nested in a cell is not listed
        // separately.
        return;
    }
    if (depth > kTableSearchDepth) {
        return;
    }
    for (const AccessibleRef& child : m_tree.children(ref).value_or(QList<AccessibleRef>{})) {
        findTables(child, depth + 1, tables);
    }
}

QList<UITableCell> UITableReader::cells(qint64 pid, int limit)
{
    QList<UITableCell> cells;
    m_deadline = std::chrono::steady_clock::now() + UITreeReader::kTimeBudget;
    m_visited = 0;
    const std::optional<AccessibleRef> application = UIAppWindows::application(m_tree, pid);
    // With a limit of zero or less no window is looked up.
    if (limit <= 0 || !application) {
        return cells;
    }
    const QList<AccessibleRef> windows = UIAppWindows::topLevels(m_tree, *application);
    QList<AccessibleRef> tables;
    if (!windows.isEmpty()) {
        findTables(windows.first(), 0, tables);
    }
    for (const AccessibleRef& table : std::as_const(tables)) {
        // A table may hold a million rows as children: only so many are looked at.
        const int count = std::min(m_tree.childCount(table).value_or(0), UITreeReader::kMaxVisited);
        for (int index = 0; index < count && cells.size() < limit && !pastDeadline(); ++index) {
            // Children are fetched one at a time: asking for the full list would bring over all
            // the rows of a huge table.
            const std::optional<AccessibleRef> child = m_tree.childAt(table, index);
            const std::optional<AccessibleTree::ElementFacts> facts =
                child ? m_tree.facts(*child) : std::nullopt;
            // A child that is skipped does not count against the limit, but it does use up one of
            // the looked-at indexes.
            if (!facts ||
                (facts->roleName != QLatin1String("table cell") &&
                 facts->roleName != QLatin1String("cell")) ||
                !facts->states.has(AccessibleState::Showing) || !facts->extents ||
                facts->extents->width() < 1 || facts->extents->height() < 1) {
                continue;
            }
            // GTK names a cell "table cell", Qt "cell".
            UITableCell cell;
            cell.frame = *facts->extents;
            // The name wins over the number; a cell with neither is still returned, with an empty
            // text, because its place and frame can be of use.
            cell.value = !facts->name.isEmpty() ? facts->name
                         : facts->currentValue  ? QString::number(*facts->currentValue)
                                                : QString();
            // The point holds the column in x and the row in y; without an answer both stay -1.
            if (const std::optional<QPoint> at = m_tree.cellPosition(table, index)) {
                cell.column = at->x();
                cell.row = at->y();
            }
            cells.append(cell);
        }
    }
    return cells;
}
