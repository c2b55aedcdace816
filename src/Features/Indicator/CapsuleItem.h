#pragma once

// The hoverable round buttons of the capsule, one each. The row remembers which of them the pointer
// is over; the button under the pointer grows.
enum class CapsuleItem
{
    App,
    Agent,
    AgentSwitch,
    AgentMute,
    Mic,
    Secretary,
    Screen,
};
