#pragma once

#include "Platform/AccessibleTree.h"

#include <QString>

#include <optional>

// Reads of an application's accessibility tree for typing into a terminal inside it: what holds
// the keyboard focus, and the terminal text area of its front window. Every function runs inside
// one accessibility request, on the layer's thread.
namespace TerminalElementSearch {

// Elements the terminal search examines at most.
inline constexpr int kSearchLimit = 8000;

// The application object of the process on the bus.
std::optional<AccessibleRef> applicationOf(AccessibleTree& tree, qint64 processId);
// The application's active window, else its first.
std::optional<AccessibleRef> frontWindow(AccessibleTree& tree, const AccessibleRef& application);
// Whether the text names a terminal ("terminal", "терминал", any letter case).
bool mentionsTerminal(const QString& text);
// The element with the keyboard focus in the application's active window, told by its
// description, name and role (the non-empty ones joined with spaces); nothing when no element of
// the application has the focus.
std::optional<QString> focusedDescription(AccessibleTree& tree, qint64 processId);
// The terminal of the application's active window (else its first window): breadth first, the
// first text field whose label names a terminal (or that has the terminal role), preferring one
// whose label holds "✳" or "claude", which is a Claude Code session's terminal.
std::optional<AccessibleRef> findTerminal(AccessibleTree& tree, qint64 processId);
// The page tabs of the application's active window (its tab bar's tabs, shown or not; 0 for a
// window without a tab bar); nothing when no window of the application is active on the bus.
std::optional<int> activeWindowPageTabs(AccessibleTree& tree, qint64 processId);
// Whether the element still answers.
bool isAlive(AccessibleTree& tree, const AccessibleRef& element);

} // namespace TerminalElementSearch
