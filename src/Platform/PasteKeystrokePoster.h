#pragma once

#include "Platform/HeldModifiers.h"

// Posts the desktop's paste chord to the focused window as synthetic input, the way a user
// pressing it would. Main thread.
class PasteKeystrokePoster
{
public:
    virtual ~PasteKeystrokePoster() = default;

    // Whether synthetic input can reach other applications in this session at all.
    virtual bool isSyntheticInputAvailable() = 0;

    virtual void postPaste() = 0;
    // Whether modifier keys the user holds would arrive with the chord: None where it lets go of
    // them itself first (XTEST does). The caller waits while they are Held (HeldModifierWait).
    virtual HeldModifiers heldModifiers() { return HeldModifiers::None; }
};
