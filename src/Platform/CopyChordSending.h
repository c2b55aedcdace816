#pragma once

#include "Platform/HeldModifiers.h"

// Sends the copy shortcut (Control+C, with any modifiers the user holds released for its
// duration where the road can release them) to the focused window.
class CopyChordSending
{
public:
    virtual ~CopyChordSending() = default;

    virtual void sendCopyChord() = 0;
    // Whether modifier keys the user holds would arrive with the chord: None where it lets go of
    // them itself first (XTEST does). The caller waits while they are Held (HeldModifierWait).
    virtual HeldModifiers heldModifiers() { return HeldModifiers::None; }
};
