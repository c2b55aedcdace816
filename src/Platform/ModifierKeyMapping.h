#pragma once

#include <QtGlobal>

#include <optional>

// The modifier keys a push-to-talk key may be, in Linux key codes (evdev numbering), and the X11
// modifier mask bit each one sets. Left and right keys of one modifier share one flag but are
// different keys, named apart (HotkeyName).
class ModifierKeyMapping
{
public:
    static constexpr quint32 kShiftFlag = 0x01;
    static constexpr quint32 kControlFlag = 0x04;
    static constexpr quint32 kAltFlag = 0x08;
    static constexpr quint32 kSuperFlag = 0x40;

    static constexpr quint16 kLeftCtrl = 29;
    static constexpr quint16 kLeftShift = 42;
    static constexpr quint16 kRightShift = 54;
    static constexpr quint16 kLeftAlt = 56;
    static constexpr quint16 kRightCtrl = 97;
    static constexpr quint16 kRightAlt = 100;
    static constexpr quint16 kLeftSuper = 125;
    static constexpr quint16 kRightSuper = 126;

    static std::optional<quint32> modifierFlag(quint16 keyCode);
};
