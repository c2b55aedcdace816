#pragma once

#include "Platform/AccessibleTree.h"

#include <QList>

#include <optional>

// Finding an application's objects on the bus. Runs on the accessibility layer's thread inside
// one request.
namespace UIAppWindows {

// The application object of this process on the bus; nothing when it has none.
std::optional<AccessibleRef> application(AccessibleTree& tree, qint64 pid);
// The application's top-level objects, active ones first.
QList<AccessibleRef> topLevels(AccessibleTree& tree, const AccessibleRef& application);
// The window a reading shows: the first window-like top-level object (active ones first), else
// the first top-level object of any kind.
std::optional<AccessibleRef> shownWindow(AccessibleTree& tree, const QList<AccessibleRef>& topLevels);

} // namespace UIAppWindows
