#pragma once

#include <QSet>
#include <QString>

#include <optional>

// Turns the keys chosen on the push-to-talk key step (Linux key codes, evdev numbering) into the
// push-to-talk key and the label the later steps show. An ordinary key wins over modifiers; among
// several candidates the lowest code is taken, so a choice always resolves the same way.
class OnboardingHotkeyChoice
{
public:
    struct Key
    {
        quint16 keyCode = 0;
        // A modifier with a flag (Ctrl, Alt, Super, Shift) is watched as a modifier change; any
        // other key, Caps Lock included, by its presses and releases.
        bool usesFlagsChanged = false;

        bool operator==(const Key&) const = default;
    };

    // None for an empty choice: the settings keep their key.
    static std::optional<Key> keyFor(const QSet<int>& codes);
    // The names of the chosen keys joined by single spaces, modifiers first (Ctrl, Alt, Super,
    // Shift, Caps Lock), then the other keys by code. A key without a name of its own is called by
    // its number.
    static QString label(const QSet<int>& codes);
    static bool isModifier(int code);
};
