#pragma once

#include "Platform/Wayland/NativeKeysDesktopInput.h"
#include "Platform/Wayland/UserModifierKeys.h"
#include "Platform/Wayland/XkbKeyLayout.h"

class VirtualKeyboard;

// The UI actuator's synthetic input in a Wayland session without the remote desktop portal: key
// combinations and text go through the application's virtual keyboard by key code, found in the
// layout the compositor reads that keyboard through, so they reach native windows. Text takes the
// characters that layout types (any of its layouts where the keyboard chooses the layout of each
// key); modifier keys the layout asks for are held around each key. While
// the keyboard is not open, keys go through the X11 input, as the pointer and the window list do
// (XWayland). The process in front is the one the tracker `front` names, else the X server's.
// Modifier keys the user holds are told by `userKeys` where the keyboard shares them.
class VirtualKeyboardDesktopInput : public NativeKeysDesktopInput
{
public:
    VirtualKeyboardDesktopInput(VirtualKeyboard& keyboard, XkbKeyLayout layout, DesktopInput& x11,
                                const ActiveWindowTracker* front = nullptr,
                                const KeyEventSource* userKeys = nullptr);

    bool isAvailable() const override;
    bool pressKeys(const QList<unsigned long>& modifiers, unsigned long keysym) override;
    qsizetype mapKeys(QStringView text) override;
    void typeMapped() override;
    void unmapKeys() override;
    std::chrono::milliseconds mappingSettle() const override;
    bool keysFreeLater() const override;
    HeldModifiers heldModifiers() override;

private:
    // The modifiers go down in order around one tap of the key and up in reverse, read in the
    // keymap's layout of that index where the keyboard chooses it; false when the keyboard did not
    // take one of them.
    bool strike(const QList<quint16>& modifiers, quint16 key, quint32 layout);

    VirtualKeyboard& m_keyboard;
    XkbKeyLayout m_layout;
    // The keystrokes of the text taken by mapKeys(); none while the X11 input types.
    QList<XkbKeyLayout::Keystroke> m_mapped;
    bool m_mappedThroughKeyboard = false;
    UserModifierKeys m_user;
};
