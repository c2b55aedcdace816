#include "Platform/Wayland/XkbKeyLayout.h"

#include "CompiledKeymap.h"

#include <QHash>

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

using Keystroke = XkbKeyLayout::Keystroke;

// The layout of the keymap a compositor configured with these layout names (and options after a
// colon: "de:lv3:caps_switch") gives its clients, compiled once per name.
const XkbKeyLayout& layoutOf(const char* names)
{
    static QHash<QByteArray, XkbKeyLayout> compiled;
    const auto found = compiled.constFind(names);
    if (found != compiled.constEnd()) {
        return *found;
    }
    const QByteArray given(names);
    const qsizetype colon = given.indexOf(':');
    const QByteArray layouts = colon < 0 ? given : given.left(colon);
    const QByteArray options = colon < 0 ? QByteArray() : given.mid(colon + 1);
    const QByteArray keymap = compiledKeymap(layouts.constData(), "", options.constData());
    EXPECT_FALSE(keymap.isEmpty()) << "the system's keyboard data does not compile " << names;
    const std::optional<XkbKeyLayout> layout = XkbKeyLayout::fromKeymap(keymap);
    EXPECT_TRUE(layout) << names;
    return *compiled.insert(names, layout.value_or(XkbKeyLayout()));
}

std::string described(const std::optional<Keystroke>& stroke)
{
    if (!stroke) {
        return "none";
    }
    std::string text = "key " + std::to_string(stroke->key) + " with";
    for (const quint16 modifier : stroke->modifiers) {
        text += " " + std::to_string(modifier);
    }
    return text + " in layout " + std::to_string(stroke->layout);
}

struct CharacterCase
{
    const char* layouts;
    char32_t character;
    std::optional<Keystroke> expected;
};

TEST(XkbKeyLayoutTest, EachCharacterIsTypedByTheKeyAndModifiersOfTheFirstLayout)
{
    const QList<quint16> shift{KEY_LEFTSHIFT};
    const QList<quint16> altGr{KEY_RIGHTALT};
    const CharacterCase cases[] = {
        {"us", U'a', Keystroke{KEY_A, {}}},
        {"us", U'A', Keystroke{KEY_A, shift}},
        {"us", U'2', Keystroke{KEY_2, {}}},
        {"us", U'@', Keystroke{KEY_2, shift}},
        {"us", U' ', Keystroke{KEY_SPACE, {}}},
        {"us", U'\n', Keystroke{KEY_ENTER, {}}},
        {"us", U'\t', Keystroke{KEY_TAB, {}}},
        // The main keys, never the keypad's (a terminal in keypad mode reads those otherwise).
        {"us", U'*', Keystroke{KEY_8, shift}},
        {"us", U'/', Keystroke{KEY_SLASH, {}}},
        {"us", U'+', Keystroke{KEY_EQUAL, shift}},
        {"us", U'ж', std::nullopt},
        {"us", U'€', std::nullopt},
        {"us", U'\r', std::nullopt},
        {"ru", U'п', Keystroke{KEY_G, {}}},
        {"ru", U'П', Keystroke{KEY_G, shift}},
        {"ru", U'ё', Keystroke{KEY_GRAVE, {}}},
        {"ru", U'.', Keystroke{KEY_SLASH, {}}},
        {"ru", U',', Keystroke{KEY_SLASH, shift}},
        {"ru", U'!', Keystroke{KEY_1, shift}},
        {"ru", U'№', Keystroke{KEY_3, shift}},
        {"ru", U'a', std::nullopt},
        // Only the first layout types: its keys read otherwise in the second.
        {"ru,us", U'я', Keystroke{KEY_Z, {}}},
        {"ru,us", U'z', std::nullopt},
        {"us,ru", U'z', Keystroke{KEY_Z, {}}},
        {"us,ru", U'я', std::nullopt},
        // The level-three modifier is the right Alt key (AltGr), found from the keymap.
        {"de", U'€', Keystroke{KEY_E, altGr}},
        {"de", U'@', Keystroke{KEY_Q, altGr}},
        {"de", U'z', Keystroke{KEY_Y, {}}},
        {"de", U'ß', Keystroke{KEY_MINUS, {}}},
        {"de", U'?', Keystroke{KEY_MINUS, shift}},
        {"de", U'\\', Keystroke{KEY_MINUS, altGr}},
        {"de", U'¿', Keystroke{KEY_MINUS, {KEY_LEFTSHIFT, KEY_RIGHTALT}}},
        {"de", U'"', Keystroke{KEY_2, shift}},
        // With Caps Lock as a level-three key as well, the lower key code holds it.
        {"de:lv3:caps_switch", U'€', Keystroke{KEY_E, {KEY_CAPSLOCK}}},
        // Dead keys type no character of their own.
        {"de", U'^', std::nullopt},
    };
    for (const CharacterCase& c : cases) {
        const std::optional<Keystroke> stroke = layoutOf(c.layouts).character(c.character);
        EXPECT_EQ(stroke, c.expected)
            << c.layouts << " U+" << std::hex << unsigned(c.character) << ": " << described(stroke);
    }
}

struct KeysymCase
{
    const char* layouts;
    quint32 keysym;
    bool shortcut;
    std::optional<Keystroke> expected;
};

TEST(XkbKeyLayoutTest, KeysOfCombinationsAreTheFirstLayoutsAndShortcutsFindLettersInTheOthers)
{
    const KeysymCase cases[] = {
        {"us", XKB_KEY_Control_L, false, Keystroke{KEY_LEFTCTRL, {}}},
        {"us", XKB_KEY_Shift_L, false, Keystroke{KEY_LEFTSHIFT, {}}},
        {"us", XKB_KEY_Alt_L, false, Keystroke{KEY_LEFTALT, {}}},
        {"us", XKB_KEY_Super_L, false, Keystroke{KEY_LEFTMETA, {}}},
        {"us", XKB_KEY_Return, false, Keystroke{KEY_ENTER, {}}},
        {"us", XKB_KEY_BackSpace, false, Keystroke{KEY_BACKSPACE, {}}},
        {"us", XKB_KEY_Delete, false, Keystroke{KEY_DELETE, {}}},
        {"us", XKB_KEY_Escape, false, Keystroke{KEY_ESC, {}}},
        {"us", XKB_KEY_Left, false, Keystroke{KEY_LEFT, {}}},
        {"us", XKB_KEY_Page_Down, false, Keystroke{KEY_PAGEDOWN, {}}},
        {"us", XKB_KEY_F5, false, Keystroke{KEY_F5, {}}},
        {"us", XKB_KEY_c, false, Keystroke{KEY_C, {}}},
        {"us", XKB_KEY_EuroSign, true, std::nullopt},
        {"de", XKB_KEY_ISO_Level3_Shift, false, Keystroke{KEY_RIGHTALT, {}}},
        {"ru,us", XKB_KEY_c, false, std::nullopt},
        {"ru,us", XKB_KEY_c, true, Keystroke{KEY_C, {}}},
        {"ru,us", XKB_KEY_Cyrillic_es, true, Keystroke{KEY_C, {}}},
        {"ru", XKB_KEY_c, true, std::nullopt},
    };
    for (const KeysymCase& c : cases) {
        const XkbKeyLayout& layout = layoutOf(c.layouts);
        const std::optional<Keystroke> stroke =
            c.shortcut ? layout.shortcutKey(c.keysym) : layout.keystroke(c.keysym);
        EXPECT_EQ(stroke, c.expected) << c.layouts << " keysym 0x" << std::hex << c.keysym
                                      << (c.shortcut ? " in a shortcut: " : ": ") << described(stroke);
    }
}

// A keyboard that selects the layout of each key types every layout of its keymap: the first
// layout's way wins where there are several, the others come with the layout to select.
TEST(XkbKeyLayoutTest, AKeyboardThatChoosesItsLayoutTypesTheCharactersOfEveryLayout)
{
    const CharacterCase cases[] = {
        {"ru,us", U'п', Keystroke{KEY_G, {}, 0}},
        {"ru,us", U'w', Keystroke{KEY_W, {}, 1}},
        {"ru,us", U'W', Keystroke{KEY_W, {KEY_LEFTSHIFT}, 1}},
        // Both layouts have it: the first layout's key (Shift+1 in both) without a layout change.
        {"ru,us", U'!', Keystroke{KEY_1, {KEY_LEFTSHIFT}, 0}},
        // The Russian comma is Shift+slash; the second layout has it without Shift.
        {"ru,us", U',', Keystroke{KEY_SLASH, {KEY_LEFTSHIFT}, 0}},
        {"ru,us", U'{', Keystroke{KEY_LEFTBRACE, {KEY_LEFTSHIFT}, 1}},
        {"us,ru", U'Ё', Keystroke{KEY_GRAVE, {KEY_LEFTSHIFT}, 1}},
        {"us,de", U'€', Keystroke{KEY_E, {KEY_RIGHTALT}, 1}},
        {"ru,us", U'€', std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<XkbKeyLayout> layout =
            XkbKeyLayout::fromKeymap(compiledKeymap(c.layouts), XkbKeyLayout::Layouts::Any);
        ASSERT_TRUE(layout) << c.layouts;
        const std::optional<Keystroke> stroke = layout->character(c.character);
        EXPECT_EQ(stroke, c.expected)
            << c.layouts << " U+" << std::hex << quint32(c.character) << ": " << described(stroke);
    }
    EXPECT_FALSE(layoutOf("ru,us").character(U'w')) << "the first layout alone types no Latin letter";
}

TEST(XkbKeyLayoutTest, AKeymapThatDoesNotCompileGivesNoLayout)
{
    EXPECT_FALSE(XkbKeyLayout::fromKeymap(QByteArrayLiteral("xkb_keymap { xkb_keycodes { <A> = ; }; };")));
    EXPECT_FALSE(XkbKeyLayout::fromKeymap(QByteArray()));
}

} // namespace
