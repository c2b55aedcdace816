#pragma once

#include "Platform/HeldModifiers.h"

class KeyEventSource;
class VirtualKeyboard;

// The modifier keys the user holds, for a road whose keys the desktop reads together with them
// (one keyboard state for the whole seat: the remote desktop portal's keyboard, a uinput device)
// and that cannot let go of them: a release from a keyboard that never pressed the key is dropped
// (the kernel drops it for a uinput device, compositors for their own virtual devices). What the
// application sees of them is what the push-to-talk key's source sees: the keyboards' devices
// while it reads them; the desktop's global shortcuts show nothing of them.
class UserModifierKeys
{
public:
    // No source: nothing can be told.
    explicit UserModifierKeys(const KeyEventSource* userKeys) : m_userKeys(userKeys) {}

    // Says in the log each time it comes to answer Unknown.
    HeldModifiers look() const;
    // None where the keyboard keeps a state of its own, else look().
    HeldModifiers lookFor(const VirtualKeyboard& keyboard) const;

private:
    const KeyEventSource* m_userKeys;
    mutable bool m_unknownSaid = false;
};
