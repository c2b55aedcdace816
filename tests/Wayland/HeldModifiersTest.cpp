#include "Platform/Fake/FakeDesktopInput.h"
#include "Platform/Fake/FakePasteKeystrokePoster.h"
#include "Platform/Fake/FakeVirtualKeyboard.h"
#include "Platform/FakeX11/FakeActiveWindowTracker.h"
#include "Platform/FakeX11/FakeKeyEventSource.h"
#include "Platform/HeldModifierWait.h"
#include "Platform/ModifierKeyMapping.h"
#include "Platform/Wayland/VirtualKeyboardCopyChordSender.h"
#include "Platform/Wayland/VirtualKeyboardDesktopInput.h"
#include "Platform/Wayland/VirtualKeyboardPasteKeystrokePoster.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

namespace {

constexpr quint32 kControlAndAlt = ModifierKeyMapping::kControlFlag | ModifierKeyMapping::kAltFlag;

// What the paste, the copy shortcut and the companion's keys on a keyboard that reaches native
// windows tell of the modifier keys the user holds: those the push-to-talk key's source sees where
// the desktop reads the keyboard with them, nothing held where the compositor keeps its state
// apart, and the fallback's answer (it lets go of them itself) while the keyboard is not open.
TEST(HeldModifiersTest, TheRoadsTellTheModifiersTheUserHoldsWhereTheirKeysWouldCarryThem)
{
    const struct
    {
        const char* name;
        bool open;
        bool shares;
        bool withSource;
        std::optional<quint32> seen;
        HeldModifiers expected;
    } cases[] = {
        {"Control and Alt of a push-to-talk combination still down", true, true, true, kControlAndAlt,
         HeldModifiers::Held},
        {"a Shift alone", true, true, true, ModifierKeyMapping::kShiftFlag, HeldModifiers::Held},
        {"everything up", true, true, true, 0u, HeldModifiers::None},
        {"a source that cannot tell (the desktop's global shortcuts)", true, true, true, std::nullopt,
         HeldModifiers::Unknown},
        {"no source at all", true, true, false, std::nullopt, HeldModifiers::Unknown},
        {"a keyboard whose state the compositor keeps apart", true, false, true, kControlAndAlt,
         HeldModifiers::None},
        {"a closed keyboard leaves the keys to the fallback", false, true, true, kControlAndAlt,
         HeldModifiers::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeVirtualKeyboard keyboard;
        keyboard.open = c.open;
        keyboard.sharesModifiers = c.shares;
        FakeKeyEventSource source;
        source.setHeldModifiers(c.seen);
        const KeyEventSource* userKeys = c.withSource ? &source : nullptr;
        FakeActiveWindowTracker front;
        FakeDesktopInput x11;

        VirtualKeyboardPasteKeystrokePoster paste(keyboard, &front,
                                                  std::make_unique<FakePasteKeystrokePoster>(), userKeys);
        VirtualKeyboardCopyChordSender copy(keyboard, front, nullptr, userKeys);
        const std::optional<XkbKeyLayout> layout = XkbKeyLayout::fromKeymap(XkbKeyLayout::defaultKeymap());
        ASSERT_TRUE(layout);
        VirtualKeyboardDesktopInput input(keyboard, *layout, x11, &front, userKeys);
        EXPECT_EQ(paste.heldModifiers(), c.expected);
        EXPECT_EQ(copy.heldModifiers(), c.expected);
        EXPECT_EQ(input.heldModifiers(), c.expected);
    }
}

// The answers the wait sees in turn, the last one for every later look.
struct ScriptedLook
{
    QList<HeldModifiers> answers;
    int looks = 0;

    HeldModifiers operator()()
    {
        const HeldModifiers answer = answers.value(looks, answers.last());
        ++looks;
        return answer;
    }
};

// Keys wait while the user holds modifier keys, and go once they are up, when the wait cannot tell
// (nothing to wait for), or when the ceiling has passed with the keys still down.
TEST(HeldModifiersTest, TheWaitEndsWhenTheModifiersAreUpOrCannotBeToldOrAtTheCeiling)
{
    const struct
    {
        const char* name;
        QList<HeldModifiers> answers;
        std::chrono::milliseconds ceiling;
        HeldModifiers last;
        int looks;
    } cases[] = {
        {"nothing held: at once", {HeldModifiers::None}, HeldModifierWait::kCeiling, HeldModifiers::None, 1},
        {"cannot tell: at once",
         {HeldModifiers::Unknown},
         HeldModifierWait::kCeiling,
         HeldModifiers::Unknown,
         1},
        {"held for three looks",
         {HeldModifiers::Held, HeldModifiers::Held, HeldModifiers::Held, HeldModifiers::None},
         HeldModifierWait::kCeiling,
         HeldModifiers::None,
         4},
        {"the source stops telling while held",
         {HeldModifiers::Held, HeldModifiers::Unknown},
         HeldModifierWait::kCeiling,
         HeldModifiers::Unknown,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLook look{c.answers};
        const HeldModifiers last =
            QCoro::waitFor(HeldModifierWait::untilUp([&look] { return look(); }, c.ceiling));
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(look.looks, c.looks);
    }

    ScriptedLook stuck{{HeldModifiers::Held}};
    EXPECT_EQ(QCoro::waitFor(
                  HeldModifierWait::untilUp([&stuck] { return stuck(); }, std::chrono::milliseconds(200))),
              HeldModifiers::Held);
    EXPECT_GT(stuck.looks, 1);
}

} // namespace
