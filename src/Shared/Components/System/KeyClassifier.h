#pragma once

class QKeyEvent;

// Tells modifier and lock keys (Shift, Ctrl, Alt, AltGr, Super, Meta, Hyper, Caps/Num/Scroll Lock)
// from ordinary keys. On the desktop they only change how other keys act, so a key capture treats
// them as modifier changes rather than key presses.
class KeyClassifier
{
public:
    static bool isModifierOrLock(const QKeyEvent& event);
};
