/*
 * Turns a set of Linux key codes into readable text and into one push-to-talk key. The label sorts
 * the codes and names them one by one, while the key choice scans the set once; naming and
 * choosing share the same modifier test. Nothing is stored, and neither result depends on the
 * set's iteration order.
 */
#include "Features/Onboarding/KeyChoice.h"

#include "Platform/ModifierKeyMapping.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>

namespace {

// One row of the name table; the name is UTF-8, since the arrow keys use characters outside ASCII.
struct ChoiceKeyName
{
    int keyCode;
    const char* name;
};

// Linux key codes of the keys named on their caps (the modifiers come from ModifierKeyMapping).
constexpr ChoiceKeyName kChoiceKeyNames[] = {
    {1, "Esc"},
    {2, "1"},
    {3, "2"},
    {4, "3"},
    {5, "4"},
    {6, "5"},
    {7, "6"},
    {8, "7"},
    {9, "8"},
    {10, "9"},
    {11, "0"},
    {12, "-"},
    {13, "="},
    {14, "Backspace"},
    {15, "Tab"},
    {16, "Q"},
    {17, "W"},
    {18, "E"},
    {19, "R"},
    {20, "T"},
    {21, "Y"},
    {22, "U"},
    {23, "I"},
    {24, "O"},
    {25, "P"},
    {26, "["},
    {27, "]"},
    {28, "Enter"},
    {30, "A"},
    {31, "S"},
    {32, "D"},
    {33, "F"},
    {34, "G"},
    {35, "H"},
    {36, "J"},
    {37, "K"},
    {38, "L"},
    {39, ";"},
    {40, "'"},
    {41, "`"},
    {43, "\\"},
    {44, "Z"},
    {45, "X"},
    {46, "C"},
    {47, "V"},
    {48, "B"},
    {49, "N"},
    {50, "M"},
    {51, ","},
    {52, "."},
    {53, "/"},
    {57, "Space"},
    {58, "Caps Lock"},
    {59, "F1"},
    {60, "F2"},
    {61, "F3"},
    {62, "F4"},
    {63, "F5"},
    {64, "F6"},
    {65, "F7"},
    {66, "F8"},
    {67, "F9"},
    {68, "F10"},
    {69, "Num Lock"},
    {70, "Scroll Lock"},
    {87, "F11"},
    {88, "F12"},
    {99, "Print Screen"},
    {102, "Home"},
    {103, "↑"},
    {104, "Page Up"},
    {105, "←"},
    {106, "→"},
    {107, "End"},
    {108, "↓"},
    {109, "Page Down"},
    {110, "Insert"},
    {111, "Delete"},
    {119, "Pause"},
    {127, "Menu"},
};

// Modifier and lock keys are named in this order, before every other key.
constexpr int kChoiceModifierOrder[] = {
    ModifierKeyMapping::kLeftCtrl,  ModifierKeyMapping::kRightCtrl,  ModifierKeyMapping::kLeftAlt,
    ModifierKeyMapping::kRightAlt,  ModifierKeyMapping::kLeftSuper,  ModifierKeyMapping::kRightSuper,
    ModifierKeyMapping::kLeftShift, ModifierKeyMapping::kRightShift, 58,
};

// The position in kChoiceModifierOrder, so left Ctrl gives 0 and Caps Lock (58) gives 8. Other
// keys share INT_MAX, which puts them last and leaves their order to the code.
int choiceSortRank(int keyCode)
{
    const auto* found = std::find(std::begin(kChoiceModifierOrder), std::end(kChoiceModifierOrder), keyCode);
    return found == std::end(kChoiceModifierOrder) ? INT_MAX : int(found - std::begin(kChoiceModifierOrder));
}

bool isChoiceModifier(int keyCode)
{
    // The range is checked before narrowing; otherwise 65565 would wrap to 29 and be taken for
    // another key.
    return keyCode >= 0 && keyCode <= 0xffff &&
           ModifierKeyMapping::modifierFlag(quint16(keyCode)).has_value();
}

} // namespace

QString KeyChoice::keyName(int keyCode)
{
    // Modifiers are asked for first because the table has no rows for them.
    if (isChoiceModifier(keyCode)) {
        return ModifierKeyMapping::displayName(quint16(keyCode));
    }
    for (const ChoiceKeyName& key : kChoiceKeyNames) {
        if (key.keyCode == keyCode) {
            return QString::fromUtf8(key.name);
        }
    }
    // The number keeps unnamed keys distinguishable: 200, which has no row, becomes "Клавиша 200".
    return QCoreApplication::translate("KeyChoice", "Клавиша %1").arg(keyCode);
}

QString KeyChoice::label(const QSet<int>& keys)
{
    QList<int> ordered(keys.begin(), keys.end());
    // Rank decides first and the code breaks ties: space (57), Q (16) and left Ctrl come out as
    // left Ctrl, Q, Space.
    std::sort(ordered.begin(), ordered.end(), [](int left, int right) {
        const int leftRank = choiceSortRank(left);
        const int rightRank = choiceSortRank(right);
        return leftRank != rightRank ? leftRank < rightRank : left < right;
    });
    QStringList names;
    for (const int code : ordered) {
        names.append(keyName(code));
    }
    return names.join(QLatin1Char(' '));
}

std::optional<KeyChoice::PushToTalkKey> KeyChoice::pushToTalkKey(const QSet<int>& keys)
{
    // Two running minimums, one for ordinary keys and one for modifiers; empty means none seen
    // yet.
    std::optional<int> lowestKey;
    std::optional<int> lowestModifier;
    for (const int code : keys) {
        // The result holds a 16-bit code, so codes that do not fit are passed over. A set of
        // nothing else gives no key, like an empty set.
        if (code < 0 || code > 0xffff) {
            continue;
        }
        std::optional<int>& slot = isChoiceModifier(code) ? lowestModifier : lowestKey;
        if (!slot || code < *slot) {
            slot = code;
        }
    }
    // An ordinary key wins over a modifier whatever their codes: left Ctrl with 57 and 16 gives
    // 16, watched through presses and releases.
    if (lowestKey) {
        return PushToTalkKey{quint16(*lowestKey), false};
    }
    if (lowestModifier) {
        return PushToTalkKey{quint16(*lowestModifier), true};
    }
    return std::nullopt;
}
