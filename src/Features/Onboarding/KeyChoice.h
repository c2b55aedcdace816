#pragma once

#include <QSet>
#include <QString>

#include <optional>

// What the wizard makes of a set of chosen keys (Linux key codes): its label and the one key that
// becomes the push-to-talk key.
class KeyChoice
{
public:
    struct PushToTalkKey
    {
        quint16 keyCode = 0;
        // The key is a modifier (ModifierKeyMapping) and is watched as one.
        bool usesFlagsChanged = false;

        friend bool operator==(const PushToTalkKey&, const PushToTalkKey&) = default;
    };

    KeyChoice() = delete;

    // The name the label shows for one key: the keyboard's own name, or "Клавиша" and the code for
    // a key without one. Never empty.
    static QString keyName(int keyCode);

    // The names of the keys, modifiers first (Ctrl, Alt, Super, Shift, left before right, then
    // Caps Lock), then the other keys by ascending code, joined by single spaces. Empty only for
    // an empty set.
    static QString label(const QSet<int>& keys);

    // The lowest code of the set that is not a modifier, watched through presses and releases;
    // without one the lowest modifier, watched as a modifier; nothing for an empty set.
    static std::optional<PushToTalkKey> pushToTalkKey(const QSet<int>& keys);
};
