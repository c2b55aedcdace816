#include "Platform/Wayland/VirtualKeyboardDesktopInput.h"

#include "CompiledKeymap.h"
#include "Platform/Fake/FakeDesktopInput.h"
#include "Platform/Fake/FakeVirtualKeyboard.h"
#include "Platform/FakeX11/FakeActiveWindowTracker.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

using KeyPress = FakeVirtualKeyboard::Key;

XkbKeyLayout compiledLayout(const char* layouts)
{
    const std::optional<XkbKeyLayout> layout = XkbKeyLayout::fromKeymap(compiledKeymap(layouts));
    EXPECT_TRUE(layout) << layouts;
    return layout.value_or(XkbKeyLayout());
}

// One tap of the key with the modifiers held around it, as a hand types it.
QList<KeyPress> tapped(quint16 key, const QList<quint16>& modifiers = {})
{
    QList<KeyPress> keys;
    for (const quint16 modifier : modifiers) {
        keys.append({modifier, true});
    }
    keys.append({key, true});
    keys.append({key, false});
    for (auto modifier = modifiers.crbegin(); modifier != modifiers.crend(); ++modifier) {
        keys.append({*modifier, false});
    }
    return keys;
}

class VirtualKeyboardDesktopInputTest : public ::testing::Test
{
protected:
    // Types the whole text as the UI actuator does, step by step; the units each step took.
    QList<qsizetype> type(DesktopInput& input, QStringView text)
    {
        QList<qsizetype> steps;
        for (qsizetype at = 0; at < text.size();) {
            const qsizetype taken = input.mapKeys(text.mid(at));
            steps.append(taken);
            if (taken == 0) {
                break;
            }
            input.typeMapped();
            input.unmapKeys();
            at += taken;
        }
        return steps;
    }

    FakeVirtualKeyboard keyboard;
    FakeDesktopInput x11;
};

TEST_F(VirtualKeyboardDesktopInputTest, RussianTextIsTypedByTheKeysOfTheRussianLayoutFirstInTheKeymap)
{
    VirtualKeyboardDesktopInput input(keyboard, compiledLayout("ru,us"), x11);
    ASSERT_TRUE(input.isAvailable());
    EXPECT_EQ(type(input, u"Привет, мир!\n"), QList<qsizetype>{13});
    QList<KeyPress> expected;
    for (const QList<KeyPress>& keys :
         {tapped(KEY_G, {KEY_LEFTSHIFT}), tapped(KEY_H), tapped(KEY_B), tapped(KEY_D), tapped(KEY_T),
          tapped(KEY_N), tapped(KEY_SLASH, {KEY_LEFTSHIFT}), tapped(KEY_SPACE), tapped(KEY_V), tapped(KEY_B),
          tapped(KEY_H), tapped(KEY_1, {KEY_LEFTSHIFT}), tapped(KEY_ENTER)}) {
        expected += keys;
    }
    EXPECT_EQ(keyboard.keys, expected);
    EXPECT_TRUE(x11.events.isEmpty());
}

struct StopCase
{
    const char* name;
    QString text;
    QList<qsizetype> steps;
};

// The characters the layout can type are taken up to the first it cannot; a first it cannot type
// takes nothing (the caller fails the typing), a character outside the basic plane stays whole.
TEST_F(VirtualKeyboardDesktopInputTest, TypingTakesTheLeadingCharactersTheLayoutTypes)
{
    const XkbKeyLayout us = compiledLayout("us");
    const StopCase cases[] = {
        {"a character of another layout", QStringLiteral("ab€c"), {2, 0}},
        {"an untypeable first character", QStringLiteral("€ab"), {0}},
        {"a pair of surrogates", QStringLiteral("a😀"), {1, 0}},
        {"tabs and line breaks", QStringLiteral("a\tb\nc"), {5}},
        {"a long text in steps", QString(100, u'x'), {64, 36}},
    };
    for (const StopCase& c : cases) {
        FakeVirtualKeyboard keys;
        VirtualKeyboardDesktopInput input(keys, us, x11);
        EXPECT_EQ(type(input, c.text), c.steps) << c.name;
    }
    FakeVirtualKeyboard keys;
    VirtualKeyboardDesktopInput input(keys, us, x11);
    type(input, u"€");
    EXPECT_TRUE(keys.keys.isEmpty()) << "nothing typed of a text it cannot type";
}

struct CombinationCase
{
    const char* name;
    QList<unsigned long> modifiers;
    unsigned long keysym;
    std::optional<QList<KeyPress>> keys;
};

TEST_F(VirtualKeyboardDesktopInputTest, KeyCombinationsHoldTheLayoutsModifierKeysAroundTheKey)
{
    const CombinationCase cases[] = {
        {"Return", {}, XKB_KEY_Return, tapped(KEY_ENTER)},
        {"Control+C with the Russian layout first",
         {XKB_KEY_Control_L},
         XKB_KEY_c,
         tapped(KEY_C, {KEY_LEFTCTRL})},
        {"Control+Shift+T",
         {XKB_KEY_Control_L, XKB_KEY_Shift_L},
         XKB_KEY_t,
         tapped(KEY_T, {KEY_LEFTCTRL, KEY_LEFTSHIFT})},
        {"Alt+F4", {XKB_KEY_Alt_L}, XKB_KEY_F4, tapped(KEY_F4, {KEY_LEFTALT})},
        {"Super+E", {XKB_KEY_Super_L}, XKB_KEY_e, tapped(KEY_E, {KEY_LEFTMETA})},
        // A Latin letter without a shortcut's modifier would type a Russian one.
        {"a Latin letter alone", {}, XKB_KEY_c, std::nullopt},
        {"Shift and a Latin letter", {XKB_KEY_Shift_L}, XKB_KEY_c, std::nullopt},
        // The comma is Shift and the Russian layout's slash key.
        {"Control+comma",
         {XKB_KEY_Control_L},
         XKB_KEY_comma,
         tapped(KEY_SLASH, {KEY_LEFTCTRL, KEY_LEFTSHIFT})},
        {"a key no layout has", {XKB_KEY_Control_L}, XKB_KEY_EuroSign, std::nullopt},
    };
    const XkbKeyLayout russianFirst = compiledLayout("ru,us");
    for (const CombinationCase& c : cases) {
        FakeVirtualKeyboard keys;
        VirtualKeyboardDesktopInput input(keys, russianFirst, x11);
        EXPECT_EQ(input.pressKeys(c.modifiers, c.keysym), c.keys.has_value()) << c.name;
        EXPECT_EQ(keys.keys, c.keys.value_or(QList<KeyPress>())) << c.name;
    }
    EXPECT_TRUE(x11.events.isEmpty());
}

// While the virtual keyboard is closed, keys go through the X11 input; the pointer and the window
// list always do, and the process in front is the tracker's.
TEST_F(VirtualKeyboardDesktopInputTest, AClosedKeyboardLeavesTheKeysToTheX11Input)
{
    keyboard.open = false;
    x11.active = 10;
    FakeActiveWindowTracker front;
    VirtualKeyboardDesktopInput input(keyboard, compiledLayout("us"), x11, &front);
    EXPECT_TRUE(input.isAvailable());
    EXPECT_TRUE(input.pressKeys({XKB_KEY_Control_L}, XKB_KEY_c));
    EXPECT_EQ(type(input, u"€"), QList<qsizetype>{1});
    input.movePointer({5, 6});
    EXPECT_EQ(x11.events, (QStringList{QStringLiteral("keys 65507+99"), QStringLiteral("type €"),
                                       QStringLiteral("move 5,6")}));
    EXPECT_TRUE(keyboard.keys.isEmpty());
    EXPECT_EQ(input.activeProcess(), 10);
    ActiveWindowInfo native;
    native.pid = 20;
    front.setActiveWindow(native);
    EXPECT_EQ(input.activeProcess(), 20);
}

} // namespace
