#pragma once

#include "Platform/AccessibleTree.h"
#include "Services/UIActuation/UIActionSupport.h"

#include <QStringList>

#include <chrono>

// The unfiltered dump of an application's window, for debugging. Runs on the accessibility
// layer's thread inside one request, within the same time budget as a reading; password fields
// are never asked for their text.
class UIRawTreeDump
{
public:
    UIRawTreeDump(AccessibleTree& tree, UITextMask mask);

    // One line per element depth first:
    // `Role/Subrole "label" v="value" [x,y w×h] kids=n` (every piece written, empty or not; the
    // frame "-" when unknown); nothing deeper than `maxDepth`, no more than `maxLines` lines;
    // "(нет окон)" when the application has no window.
    QString dump(qint64 pid, int maxDepth = 14, int maxLines = 1500);

private:
    void dumpNode(const AccessibleRef& ref, int depth, int maxDepth, int maxLines, QStringList& lines);
    bool pastDeadline() const;

    AccessibleTree& m_tree;
    UITextMask m_mask;
    std::chrono::steady_clock::time_point m_deadline;
};
