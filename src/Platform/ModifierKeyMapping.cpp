#include "Platform/ModifierKeyMapping.h"

namespace {

struct ModifierKey
{
    quint16 keyCode;
    const char* name;
    quint32 flag;
};

constexpr ModifierKey kModifierKeys[] = {
    {ModifierKeyMapping::kLeftCtrl, "Ctrl", ModifierKeyMapping::kControlFlag},
    {ModifierKeyMapping::kRightCtrl, "Ctrl", ModifierKeyMapping::kControlFlag},
    {ModifierKeyMapping::kLeftShift, "Shift", ModifierKeyMapping::kShiftFlag},
    {ModifierKeyMapping::kRightShift, "Shift", ModifierKeyMapping::kShiftFlag},
    {ModifierKeyMapping::kLeftAlt, "Alt", ModifierKeyMapping::kAltFlag},
    {ModifierKeyMapping::kRightAlt, "Alt", ModifierKeyMapping::kAltFlag},
    {ModifierKeyMapping::kLeftSuper, "Super", ModifierKeyMapping::kSuperFlag},
    {ModifierKeyMapping::kRightSuper, "Super", ModifierKeyMapping::kSuperFlag},
};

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

QString ModifierKeyMapping::displayName(quint16 keyCode)
{
    if (const auto* key = find(keyCode)) {
        return QLatin1String(key->name);
    }
    return QStringLiteral("Клавиша %1").arg(keyCode);
}

std::optional<quint32> ModifierKeyMapping::modifierFlag(quint16 keyCode)
{
    if (const auto* key = find(keyCode)) {
        return key->flag;
    }
    return std::nullopt;
}
