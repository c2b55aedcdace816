#pragma once

#include <QString>

#include <optional>

// How a push-to-talk key (a Linux key code, evdev numbering) is named on screen: the glyph of a
// modifier key and the caption of any key.
class HotkeyName
{
public:
    HotkeyName() = delete;

    // "⇧", "⌃" or "⌥" for Shift, Ctrl and Alt (either side); nothing for any other key.
    static std::optional<QString> symbol(quint16 keyCode, bool isModifier);
    // A modifier watched as such is named as its keyboard prints it; otherwise the well-known keys
    // have their names ("Пробел", "Return", ...) and any other key "Клавиша " and its code.
    static QString title(quint16 keyCode, bool isModifier);
};
