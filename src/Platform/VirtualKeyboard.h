#pragma once

#include <QtGlobal>

// A keyboard of the application's own that the system takes for a real one (the kernel's uinput
// device): its keys reach whichever application has the focus, native Wayland windows included,
// as the keyboard layout of the session reads them. Key codes are Linux input codes, those of a PC
// keyboard (Escape to the last function key). Main thread.
class VirtualKeyboard
{
public:
    // The highest key code it has (KEY_F24).
    static constexpr quint16 kLastKey = 194;

    virtual ~VirtualKeyboard() = default;

    // The keyboard exists and takes keys.
    virtual bool isOpen() const = 0;
    // One key going down or up, reported to the system at once; false when it could not be sent.
    virtual bool key(quint16 keyCode, bool pressed) = 0;
    // Whether the desktop reads its keys together with the modifier keys the user holds on the other
    // keyboards (one keyboard state for the seat), so a Control held there reaches them too. Most
    // do; a keyboard whose state the compositor keeps apart does not.
    virtual bool sharesUserModifiers() const { return true; }
    // Whether the keyboard chooses the layout of its keymap its keys are read in. Most cannot: the
    // desktop reads them in the layout the user has switched to.
    virtual bool choosesLayout() const { return false; }
    // The keys that follow are read in the keymap's layout of that index (0: the first); false
    // where the keyboard cannot choose it or the layout could not be set.
    virtual bool selectLayout(quint32 layout)
    {
        Q_UNUSED(layout);
        return false;
    }
};
