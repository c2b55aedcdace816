#pragma once

#include "Platform/VirtualKeyboard.h"
#include "Platform/Wayland/RemoteDesktopKeyboard.h"

// The remote desktop portal's keyboard as a virtual keyboard: open once the desktop started it,
// its keys sent by their codes. The portal's keyboard must outlive it.
class RemoteDesktopVirtualKeyboard : public VirtualKeyboard
{
public:
    explicit RemoteDesktopVirtualKeyboard(RemoteDesktopKeyboard& keyboard) : m_keyboard(keyboard) {}

    bool isOpen() const override { return m_keyboard.isStarted(); }
    bool key(quint16 keyCode, bool pressed) override
    {
        if (!m_keyboard.isStarted()) {
            return false;
        }
        m_keyboard.keycode(keyCode, pressed);
        return true;
    }

private:
    RemoteDesktopKeyboard& m_keyboard;
};
