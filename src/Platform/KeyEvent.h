#pragma once

#include <QMetaType>
#include <QtGlobal>

// One press or release of a physical key anywhere on the desktop. Key codes are Linux input key
// codes (evdev numbering, the values of <linux/input-event-codes.h>), so the same stored value
// names the same key for every input back end. heldModifiers is the set of modifier flags
// (ModifierKeyMapping) of the modifier keys that were down just before this event.
struct KeyEvent
{
    quint16 keyCode = 0;
    bool pressed = false;
    // A press of a key that was already down (the keyboard's automatic repeat).
    bool autoRepeat = false;
    quint32 heldModifiers = 0;
    // Caps Lock was engaged when the press was observed (reported for presses only).
    bool capsLock = false;
};

Q_DECLARE_METATYPE(KeyEvent)
