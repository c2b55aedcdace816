#pragma once

#include "Platform/AccessibleTree.h"
#include "Services/CodingAgents/Typing/AgentRefusal.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

class Accessibility;

// The keyboard focus of an application whose terminals are widgets of its own window (an
// editor's terminal panes), as its accessibility tree tells it: whether a terminal holds it, and
// putting it into the terminal. A terminal emulator's window is its terminal and needs neither.
// Main thread; the reads run as accessibility requests.
namespace TerminalFocus {

// The time limit of each accessibility request.
inline constexpr std::chrono::milliseconds kTimeLimit{1500};

struct Problem
{
    // EditorFocusElsewhere, or FocusUnreadable when the bus is off or does not answer.
    AgentRefusal refusal = AgentRefusal::FocusUnreadable;
    // What holds the focus instead, told by its description, name and role
    // (TerminalElementSearch::focusedDescription); nothing when no element of the application
    // holds it or it could not be read.
    std::optional<QString> focused;
};

// Nothing when the element with the application's keyboard focus is a terminal (its description,
// name or role names one), else what holds the focus or why it cannot be read.
QCoro::Task<std::optional<Problem>> problem(Accessibility* accessibility, qint64 processId);
// Gives the keyboard focus to the terminal of the application's front window: `known` while it
// still answers, else the one searched for (TerminalElementSearch::findTerminal). The element
// focused; nothing when there is none, or the bus is off or did not answer.
QCoro::Task<std::optional<AccessibleRef>> focusTerminal(Accessibility& accessibility, qint64 processId,
                                                        std::optional<AccessibleRef> known);

} // namespace TerminalFocus
