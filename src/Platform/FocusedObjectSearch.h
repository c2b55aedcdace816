#pragma once

#include "Platform/AccessibleObject.h"
#include "Platform/AccessibleSelection.h"
#include "Platform/AccessibleTree.h"

#include <optional>

// Finds the object with the keyboard focus in the accessibility tree: in the applications on the
// bus (only the one with the given process id, when it is not 0), their windows marked active,
// and below those the showing objects, depth first, looking at no more than kNodeBudget objects.
// Runs inside a request, on the accessibility layer's thread.
class FocusedObjectSearch
{
public:
    static constexpr int kNodeBudget = 4000;

    explicit FocusedObjectSearch(AccessibleTree& tree) : m_tree(tree) {}

    std::optional<AccessibleObject> focusedObject(qint64 processId);
    // The focused object itself, for a caller that reads more of it.
    std::optional<AccessibleRef> focusedElement(qint64 processId) { return findFocused(processId); }
    // Unavailable when a call on the way failed.
    AccessibleSelection focusedSelection(qint64 processId);

private:
    std::optional<AccessibleRef> findFocused(qint64 processId);
    std::optional<AccessibleRef> findInApplication(const AccessibleRef& application);
    std::optional<AccessibleRef> findBelow(const AccessibleRef& object);
    bool isOtherProcess(const AccessibleRef& application, qint64 processId);
    AccessibleObject describe(const AccessibleRef& object);

    AccessibleTree& m_tree;
    int m_budget = kNodeBudget;
    bool m_failed = false;
};
