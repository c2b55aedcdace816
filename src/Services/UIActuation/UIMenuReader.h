#pragma once

#include "Platform/AccessibleTree.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <optional>

// The menu bar of an application's active window and the entries under it, read inside one
// accessibility request, and the label matching that picks an entry by its title.
class UIMenuReader
{
public:
    explicit UIMenuReader(AccessibleTree& tree) : m_tree(tree) {}

    // The menu bar of the application's active window.
    std::optional<AccessibleRef> menuBar(qint64 pid);
    // The labels of the entries under a menu bar or menu entry, with their objects (a single
    // "menu" child is looked through).
    QList<QPair<QString, AccessibleRef>> menuEntries(const AccessibleRef& parent);

    // Normalised label matching (letter case, ellipses and surrounding spaces and tabs ignored):
    // exact, then prefix, then substring; -1 when none matches. An empty title matches the first.
    static int match(const QString& wanted, const QStringList& labels);
    static QString trimmedSpacesAndTabs(const QString& text);

private:
    AccessibleTree& m_tree;
};
