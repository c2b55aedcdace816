#pragma once

#include <QtGlobal>

#include <optional>

class QKeyEvent;

// The Linux key code (evdev numbering) of a key event delivered to this application's widgets.
// Qt passes the xkb key code on X11 and on Wayland alike, which is the Linux code plus 8; events
// made up without a physical key carry none.
class NativeKeyCode
{
public:
    // X11 and xkb key codes are the Linux key code plus this.
    static constexpr quint32 kXkbOffset = 8;

    static std::optional<quint16> of(const QKeyEvent& event);
    // The native scan code Qt would give for a Linux key code (for events built by hand).
    static quint32 toNativeScanCode(quint16 keyCode);
};
