#pragma once

#include "Services/UIActuation/UITreeReader.h"

// The text of one element, read inside one accessibility request within the tree reader's time
// budget: its own text value, else the texts under it (static texts, text fields and areas,
// headings and links, 3000 at most, 30 levels down); masked. A password field reads as dots and
// is never asked for its text.
class UIElementText
{
public:
    UIElementText(AccessibleTree& tree, UITreeReader::Mask mask) : m_tree(tree), m_mask(std::move(mask)) {}

    // Nothing when the element cannot be read.
    std::optional<QString> read(const AccessibleRef& element);

private:
    void collect(const AccessibleRef& ref, int depth, QStringList& texts);
    bool pastDeadline() const;

    AccessibleTree& m_tree;
    UITreeReader::Mask m_mask;
    std::chrono::steady_clock::time_point m_deadline;
};
