#pragma once

#include "Platform/AccessibleObject.h"
#include "Platform/AccessibleSelection.h"
#include "Platform/AccessibleTree.h"

#include <QList>

#include <optional>

// Finds the object with the keyboard focus in the accessibility tree: in the applications on the
// bus (only the one with the given process id, when it is not 0), their windows marked active,
// and below those the showing objects, depth first, looking at no more than kNodeBudget objects.
// Runs inside a request, on the accessibility layer's thread.
class FocusedObjectSearch
{
public:
    static constexpr int kNodeBudget = 4000;

    // What a context takes of the focused object: its selection, its whole text (never of a
    // password field) and the address of the document shown around it (the active window's, else
    // that of the nearest object around the focused one that shows a document).
    struct Content
    {
        AccessibleSelection selection;
        std::optional<QString> text;
        std::optional<QString> document;
    };

    explicit FocusedObjectSearch(AccessibleTree& tree) : m_tree(tree) {}

    std::optional<AccessibleObject> focusedObject(qint64 processId);
    // The focused object itself, for a caller that reads more of it.
    std::optional<AccessibleRef> focusedElement(qint64 processId) { return findFocused(processId); }
    // Unavailable when a call on the way failed.
    AccessibleSelection focusedSelection(qint64 processId);
    Content focusedContent(qint64 processId);

    // A field whose text is a secret by definition: it is never read.
    static bool isPasswordField(const AccessibleObject& object);

private:
    std::optional<AccessibleRef> findFocused(qint64 processId);
    std::optional<AccessibleRef> findInApplication(const AccessibleRef& application);
    std::optional<AccessibleRef> findBelow(const AccessibleRef& object);
    std::optional<AccessibleRef> lookBelow(const AccessibleRef& object);
    bool isOtherProcess(const AccessibleRef& application, qint64 processId);
    AccessibleObject describe(const AccessibleRef& object);

    AccessibleTree& m_tree;
    int m_budget = kNodeBudget;
    bool m_failed = false;
    // From the active window down to the focused object, once it was found.
    QList<AccessibleRef> m_path;
};
