#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

#include <optional>

// Which keys of a keyboard type what, read from an XKB keymap (the one the compositor reads a
// virtual keyboard's keys through): for the keymap's first layout (or, for a keyboard that chooses
// its layout, for any), the key (a Linux input key code) that gives a keysym or a character and the
// modifier keys held around it, found from the keymap itself (which key's press sets Shift, which
// the level-three modifier). Of several ways the first layout wins, then the lowest level, then the
// fewest modifier keys, then the lowest key code. Only the keys a virtual keyboard has count (a PC
// keyboard's).
class XkbKeyLayout
{
public:
    struct Keystroke
    {
        quint16 key = 0;
        // The modifier keys held around the key, in the order they go down.
        QList<quint16> modifiers;
        // The keymap's layout the key is read in (0: the first).
        quint32 layout = 0;

        bool operator==(const Keystroke&) const = default;
    };

    // Which of the keymap's layouts keys are found in: the first (the desktop reads a keyboard's keys
    // in the layout the user has switched to, mostly the first), or any (the keyboard selects the
    // layout of each key itself).
    enum class Layouts
    {
        First,
        Any,
    };

    // The layout of a keymap's XKB text; none when libxkbcommon cannot compile it.
    static std::optional<XkbKeyLayout> fromKeymap(const QByteArray& text, Layouts layouts = Layouts::First);
    // The XKB text of the keymap libxkbcommon compiles from the XKB_DEFAULT_RULES, _MODEL,
    // _LAYOUT, _VARIANT and _OPTIONS names (each unset one its default: "evdev", "pc105", "us"), as a
    // compositor that was told none gives its keyboards; empty when it does not compile.
    static QByteArray defaultKeymap();

    // The keystroke that gives the keysym in the layouts taken; none when they have no key for it.
    std::optional<Keystroke> keystroke(quint32 keysym) const;
    // The keystroke that types a character (a Unicode code point) in the layouts taken: a line break
    // is Return, a tab Tab; none when they cannot type it.
    std::optional<Keystroke> character(char32_t character) const;
    // The key of a shortcut (held with Control, Alt or Super): the first layout's keystroke, else the
    // key that gives the keysym without modifiers in another layout of the keymap, as the user
    // presses Control+C with a Russian layout first and applications read it.
    std::optional<Keystroke> shortcutKey(quint32 keysym) const;

private:
    struct Builder;

    QHash<quint32, Keystroke> m_keysyms;
    QHash<char32_t, Keystroke> m_characters;
    QHash<quint32, quint16> m_otherLayouts;
};
