#pragma once

#include <QString>

// How a key (a Linux key code, evdev numbering) is named on screen: as a PC keyboard prints it, in
// the interface language where the name is a word. Left and right modifiers are named apart:
// "Ctrl" and "Правый Ctrl", "Shift" and "Правый Shift", "Alt" and "AltGr", "Super" and
// "Правый Super". Letters, digits, punctuation, function keys (F1 to F24), the editing and
// navigation block and the keypad have their caps; any other key is "Клавиша " and its code.
class HotkeyName
{
public:
    HotkeyName() = delete;

    static QString title(quint16 keyCode);
};
