#pragma once

#include <QHash>
#include <QList>

#include <optional>

struct _XDisplay;

// Which key of the X keyboard types a character in the layout the user has active now (the XKB group
// of the core keyboard, read with its locked modifiers, Caps Lock and Num Lock among them): the key
// alone or with Shift. Characters that take another modifier (the third level's) or another group are
// not on it. Keypad keys never count: a terminal may read them as cursor keys.
class XTestLayoutKeys
{
public:
    struct Stroke
    {
        unsigned int code = 0;
        bool shift = false;

        bool operator==(const Stroke&) const = default;
    };

    // What a layout is read for: the group and the locked modifiers a key's symbol depends on.
    struct State
    {
        int group = 0;
        unsigned int lockedModifiers = 0;

        bool operator==(const State&) const = default;
    };

    // The state of the display's core keyboard now; none without XKB.
    static std::optional<State> currentState(_XDisplay* display);
    // The layout of the keyboard in `state`, leaving out the key codes in `skipped`; none without XKB.
    static std::optional<XTestLayoutKeys> read(_XDisplay* display, State state,
                                               const QList<unsigned int>& skipped);

    State state() const { return m_state; }
    // The key that types the character (a Unicode code point; a line break is Return, a tab Tab).
    std::optional<Stroke> character(char32_t character) const;

private:
    State m_state;
    QHash<char32_t, Stroke> m_characters;
};
