#pragma once

#include "Platform/VirtualKeyboard.h"

#include <QList>

// A virtual keyboard that records its keys; it can be made closed.
class FakeVirtualKeyboard : public VirtualKeyboard
{
public:
    struct Key
    {
        quint16 keyCode = 0;
        bool pressed = false;

        bool operator==(const Key&) const = default;
    };

    bool isOpen() const override { return open; }
    bool sharesUserModifiers() const override { return sharesModifiers; }
    bool key(quint16 keyCode, bool pressed) override
    {
        if (!open) {
            return false;
        }
        keys.append({keyCode, pressed});
        return true;
    }

    bool open = true;
    // As a keyboard whose state the compositor keeps apart, when false.
    bool sharesModifiers = true;
    QList<Key> keys;
};
