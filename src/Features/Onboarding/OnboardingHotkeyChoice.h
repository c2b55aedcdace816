#pragma once

#include <QSet>
#include <QString>

#include <optional>

// Turns the keys chosen on the push-to-talk key step (Linux key codes, evdev numbering) into the
// push-to-talk key and the label the key step and the later steps show. An ordinary key wins over modifiers;
// among several candidates the lowest code is taken, so a choice always resolves the same way.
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
    // The name of the key keyFor makes of the choice, the only key push-to-talk then listens to, so
    // a chord of several keys is never shown as if all of them worked. A key without a name of its
    // own is called by its number.
    static QString label(const QSet<int>& codes);
    static bool isModifier(int code);
};
