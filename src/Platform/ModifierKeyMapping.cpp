/*
 * Looks up the modifier mask bit for a key code in a small fixed table.
 */
#include "Platform/ModifierKeyMapping.h"

namespace {

struct ModifierKey
{
    quint16 keyCode;
    quint32 flag;
};

// Two rows per flag, so the lookup works from key to flag only: 29 and 97 both give 0x04, and the
// flag alone can't tell which side was pressed.
constexpr ModifierKey kModifierKeys[] = {
    {ModifierKeyMapping::kLeftCtrl, ModifierKeyMapping::kControlFlag},
    {ModifierKeyMapping::kRightCtrl, ModifierKeyMapping::kControlFlag},
    {ModifierKeyMapping::kLeftShift, ModifierKeyMapping::kShiftFlag},
    {ModifierKeyMapping::kRightShift, ModifierKeyMapping::kShiftFlag},
    {ModifierKeyMapping::kLeftAlt, ModifierKeyMapping::kAltFlag},
    {ModifierKeyMapping::kRightAlt, ModifierKeyMapping::kAltFlag},
    {ModifierKeyMapping::kLeftSuper, ModifierKeyMapping::kSuperFlag},
    {ModifierKeyMapping::kRightSuper, ModifierKeyMapping::kSuperFlag},
};

// The pointer leads into the constant table and stays valid; null means the code is not a
// modifier, as with 30.
const ModifierKey* find(quint16 keyCode)
{
    for (const auto& key : kModifierKeys) {
        if (key.keyCode == keyCode) {
            return &key;
        }
    }
    return nullptr;
}

} // namespace

std::optional<quint32> ModifierKeyMapping::modifierFlag(quint16 keyCode)
{
    if (const auto* key = find(keyCode)) {
        return key->flag;
    }
    return std::nullopt;
}
