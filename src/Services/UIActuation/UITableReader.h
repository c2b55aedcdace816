#pragma once

#include "Platform/AccessibleTree.h"
#include "Services/UIActuation/UIObservation.h"

#include <chrono>

// The visible cells of the tables in an application's active window, read inside one
// accessibility request within the tree reader's time budget: tables are found depth first down
// to 14 levels below the window (never inside a table), and of a table's rows only as many as the
// tree reader visits at most are looked at.
class UITableReader
{
public:
    explicit UITableReader(AccessibleTree& tree) : m_tree(tree) {}

    // At most `limit` cells, with their places and frames.
    QList<UITableCell> cells(qint64 pid, int limit);

private:
    void findTables(const AccessibleRef& ref, int depth, QList<AccessibleRef>& tables);
    bool pastDeadline() const;

    AccessibleTree& m_tree;
    std::chrono::steady_clock::time_point m_deadline;
    int m_visited = 0;
};
