#pragma once

#include <QtGlobal>

class UserDefaults;

// The stored push-to-talk key: "pushToTalkKeyCode" (a Linux key code) and
// "pushToTalkUsesFlagsChanged" (watched as a modifier key). A missing or impossible value reads as
// the default key, Right Ctrl as a modifier.
class PushToTalkKeySetting
{
public:
    static constexpr auto kKeyCodeKey = "pushToTalkKeyCode";
    static constexpr auto kUsesFlagsKey = "pushToTalkUsesFlagsChanged";
    // Linux key codes stop at KEY_MAX.
    static constexpr qint64 kLargestKeyCode = 0x2ff;

    struct Key
    {
        quint16 keyCode;
        bool usesFlagsChanged;

        bool operator==(const Key&) const = default;
    };

    static Key load(const UserDefaults& defaults);
    static void save(UserDefaults& defaults, Key key);
};
