/*
 * Turns Linux key codes into on-screen names without keeping any state. The caption is looked up
 * in stages, from modifier to space to the table of named keys, and ends in a text that carries
 * the code itself.
 */
#include "Shared/Components/HotkeyName.h"

#include "Platform/ModifierKeyMapping.h"

#include <QCoreApplication>

namespace {

struct NamedKey
{
    quint16 keyCode;
    const char* title;
};

// Linux key codes of the keys with a name of their own.
constexpr NamedKey kNamedKeys[] = {
    {28, "Return"}, {1, "Escape"}, {15, "Tab"}, {14, "Delete"}, {30, "A"},
    {31, "S"},      {32, "D"},     {2, "1"},    {3, "2"},
};

// Kept out of the table because its name goes through translate, while the table's titles are
// returned as written.
constexpr quint16 kSpace = 57;

} // namespace

std::optional<QString> HotkeyName::symbol(quint16 keyCode, bool)
{
    switch (keyCode) {
    case ModifierKeyMapping::kLeftShift:
    case ModifierKeyMapping::kRightShift:
        return QStringLiteral("⇧");
    case ModifierKeyMapping::kLeftCtrl:
    case ModifierKeyMapping::kRightCtrl:
        return QStringLiteral("⌃");
    case ModifierKeyMapping::kLeftAlt:
    case ModifierKeyMapping::kRightAlt:
        return QStringLiteral("⌥");
    default:
        return std::nullopt;
    }
}

QString HotkeyName::title(quint16 keyCode, bool isModifier)
{
    // Either the caller's flag or the mapping is enough, so a modifier's code is named as one even
    // when isModifier is false. Otherwise 28 gives "Return" and 16, which is not in the table,
    // "Клавиша 16".
    if (isModifier || ModifierKeyMapping::modifierFlag(keyCode)) {
        return ModifierKeyMapping::displayName(keyCode);
    }
    if (keyCode == kSpace) {
        return QCoreApplication::translate("HotkeyName", "Пробел");
    }
    for (const NamedKey& key : kNamedKeys) {
        if (key.keyCode == keyCode) {
            return QLatin1String(key.title);
        }
    }
    return QCoreApplication::translate("HotkeyName", "Клавиша %1").arg(keyCode);
}
