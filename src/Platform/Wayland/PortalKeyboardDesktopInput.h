#pragma once

#include "Platform/Wayland/NativeKeysDesktopInput.h"
#include "Platform/Wayland/UserModifierKeys.h"

#include <QString>

class RemoteDesktopKeyboard;

// The UI actuator's synthetic input in a Wayland session: key combinations and text go through the
// remote desktop portal's keyboard by keysym (any layout; characters outside it as Unicode keysyms),
// so they reach native windows; the pointer and the window list stay with the X11 input it is given
// (XWayland). While the portal's keyboard is not started, keys go that way too. The process in front
// is the one the tracker `front` names (native windows included), else the X server's. The desktop
// reads the portal's keys with the modifier keys the user holds, which `userKeys` tells.
class PortalKeyboardDesktopInput : public NativeKeysDesktopInput
{
public:
    PortalKeyboardDesktopInput(RemoteDesktopKeyboard& keyboard, DesktopInput& x11,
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

    // The keysym that types one character (a Unicode code point).
    static quint32 keysymOf(char32_t character);

private:
    void tap(quint32 keysym);

    RemoteDesktopKeyboard& m_keyboard;
    // The text taken by mapKeys() for the portal; empty while the X11 input types.
    QString m_mapped;
    bool m_mappedThroughPortal = false;
    UserModifierKeys m_user;
};
