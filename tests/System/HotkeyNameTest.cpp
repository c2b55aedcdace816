#include "Platform/HotkeyName.h"

#include <gtest/gtest.h>

namespace {

// Linux key codes and the name each key shows: left and right modifiers apart, the caps a PC
// keyboard prints, the words of the interface language, and the number of a key without a name.
TEST(HotkeyNameTest, KeysAreNamedAsAPcKeyboardPrintsThem)
{
    struct Row
    {
        quint16 keyCode;
        const char* name;
    };
    const Row rows[] = {
        {29, "Ctrl"},      {97, "Правый Ctrl"},
        {42, "Shift"},     {54, "Правый Shift"},
        {56, "Alt"},       {100, "AltGr"},
        {125, "Super"},    {126, "Правый Super"},
        {58, "Caps Lock"}, {57, "Пробел"},
        {59, "F1"},        {67, "F9"},
        {68, "F10"},       {87, "F11"},
        {88, "F12"},       {183, "F13"},
        {194, "F24"},      {1, "Escape"},
        {14, "Backspace"}, {28, "Return"},
        {111, "Delete"},   {110, "Insert"},
        {104, "Page Up"},  {105, "←"},
        {108, "↓"},        {16, "Q"},
        {30, "A"},         {50, "M"},
        {2, "1"},          {11, "0"},
        {53, "/"},         {82, "Num 0"},
        {96, "Num Enter"}, {99, "Print Screen"},
        {0, "Клавиша 0"},  {240, "Клавиша 240"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(HotkeyName::title(row.keyCode), QString::fromUtf8(row.name)) << row.keyCode;
    }
}

} // namespace
