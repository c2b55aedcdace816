#include "Platform/ModifierKeyMapping.h"

#include <gtest/gtest.h>

namespace {

using M = ModifierKeyMapping;

struct Row
{
    quint16 keyCode;
    const char* name;
    std::optional<quint32> flag;
};

TEST(ModifierKeyMappingTest, NamesAndFlagsFollowLinuxKeyboards)
{
    const Row rows[] = {
        {M::kLeftCtrl, "Ctrl", M::kControlFlag}, {M::kRightCtrl, "Ctrl", M::kControlFlag},
        {M::kLeftShift, "Shift", M::kShiftFlag}, {M::kRightShift, "Shift", M::kShiftFlag},
        {M::kLeftAlt, "Alt", M::kAltFlag},       {M::kRightAlt, "Alt", M::kAltFlag},
        {M::kLeftSuper, "Super", M::kSuperFlag}, {M::kRightSuper, "Super", M::kSuperFlag},
        {57, "Клавиша 57", std::nullopt},        {58, "Клавиша 58", std::nullopt},
        {0, "Клавиша 0", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(M::displayName(row.keyCode), QString::fromUtf8(row.name)) << row.keyCode;
        EXPECT_EQ(M::modifierFlag(row.keyCode), row.flag) << row.keyCode;
    }
}

} // namespace
