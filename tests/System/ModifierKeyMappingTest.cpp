/*
 * Runs a table of key codes through the title and the modifier flag lookups, so each row checks
 * that the two agree on one key.
 */
#include "Platform/ModifierKeyMapping.h"
#include "Platform/HotkeyName.h"

#include <gtest/gtest.h>

namespace {

using M = ModifierKeyMapping;

struct Row
{
    quint16 keyCode;
    const char* name;
    // Empty for a key that is no modifier, which differs from a flag of zero.
    std::optional<quint32> flag;
};

TEST(ModifierKeyMappingTest, NamesAndFlagsFollowLinuxKeyboards)
{
    // The last row has no name of its own: its title is built from the number.
    const Row rows[] = {
        {M::kLeftCtrl, "Ctrl", M::kControlFlag},
        {M::kRightCtrl, "Правый Ctrl", M::kControlFlag},
        {M::kLeftShift, "Shift", M::kShiftFlag},
        {M::kRightShift, "Правый Shift", M::kShiftFlag},
        {M::kLeftAlt, "Alt", M::kAltFlag},
        {M::kRightAlt, "AltGr", M::kAltFlag},
        {M::kLeftSuper, "Super", M::kSuperFlag},
        {M::kRightSuper, "Правый Super", M::kSuperFlag},
        {57, "Пробел", std::nullopt},
        {58, "Caps Lock", std::nullopt},
        {0, "Клавиша 0", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(HotkeyName::title(row.keyCode), QString::fromUtf8(row.name)) << row.keyCode;
        EXPECT_EQ(M::modifierFlag(row.keyCode), row.flag) << row.keyCode;
    }
}

} // namespace
