#pragma once

#include <QString>

// Why nothing (or nothing more) was typed into a coding agent's terminal: each kind has words for
// the user, what keeps the send and what they can do about it.
enum class AgentRefusal
{
    // No live agent of the session was found, or its process has ended.
    NoAgent,
    // The session names no folder, and more than one agent runs: none may stand in for another.
    SeveralAgents,
    // The agent is stopped (Control+Z): its shell has the terminal and would read the keys.
    Stopped,
    // The agent runs in the background of its terminal: the program in front would read the keys.
    InBackground,
    // The terminal does not say which of its windows or tabs holds the agent.
    UnknownTab,
    // The agent runs in an editor that shows more than one terminal, or none that is the agent's.
    EditorTerminals,
    // The editor's keyboard focus is not on a terminal (an editor pane, a search box), and putting
    // it into the agent's terminal did not work: the keys would go there.
    EditorFocusElsewhere,
    // The accessibility bus is off or does not answer: what holds the editor's keyboard focus
    // cannot be read.
    FocusUnreadable,
    // tmux repeats the keys of the agent's pane into the window's other panes (synchronize-panes).
    SynchronizedPanes,
    // Another window holds the keyboard (a menu, a popup): it would get the keys.
    KeyboardHeld,
    // The agent's window or tab did not come, or stay, in front.
    NotInFront,
};

namespace AgentRefusals {

// What keeps the send, in a few words ("агент остановлен").
QString reason(AgentRefusal refusal);
// What the user can do about it ("верните его командой fg").
QString remedy(AgentRefusal refusal);
// Both, as one sentence for the user: "<reason> — <remedy>.".
QString sentence(AgentRefusal refusal);

} // namespace AgentRefusals
