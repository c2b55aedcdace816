#include "Features/Onboarding/OnboardingHotkeyChoice.h"

#include "Platform/HotkeyName.h"
#include "Platform/ModifierKeyMapping.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>

#include <algorithm>

namespace {

constexpr int kCapsLockCode = 58;

// The modifier keys: Ctrl, Alt, Super, Shift (left before right), Caps Lock.
constexpr int kModifierOrder[] = {
    ModifierKeyMapping::kLeftCtrl,  ModifierKeyMapping::kRightCtrl,  ModifierKeyMapping::kLeftAlt,
    ModifierKeyMapping::kRightAlt,  ModifierKeyMapping::kLeftSuper,  ModifierKeyMapping::kRightSuper,
    ModifierKeyMapping::kLeftShift, ModifierKeyMapping::kRightShift, kCapsLockCode,
};

const QHash<int, QString>& hotkeyLabels()
{
    static const QHash<int, QString> labels = [] {
        QHash<int, QString> table{
            {kCapsLockCode, QStringLiteral("Caps Lock")},
            {57, QStringLiteral("Space")},
            {15, QStringLiteral("Tab")},
            {28, QStringLiteral("↩")},
            {14, QStringLiteral("⌫")},
            {1, QStringLiteral("Esc")},
            {105, QStringLiteral("←")},
            {106, QStringLiteral("→")},
            {108, QStringLiteral("↓")},
            {103, QStringLiteral("↑")},
            {41, QStringLiteral("`")},
            {12, QStringLiteral("-")},
            {13, QStringLiteral("=")},
            {26, QStringLiteral("[")},
            {27, QStringLiteral("]")},
            {43, QStringLiteral("\\")},
            {39, QStringLiteral(";")},
            {40, QStringLiteral("'")},
            {51, QStringLiteral(",")},
            {52, QStringLiteral(".")},
            {53, QStringLiteral("/")},
        };
        // The digit row: 1..9 are codes 2..10, 0 is 11.
        for (int digit = 1; digit <= 9; ++digit) {
            table.insert(digit + 1, QString::number(digit));
        }
        table.insert(11, QStringLiteral("0"));
        const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
        const int firsts[] = {16, 30, 44};
        for (int row = 0; row < 3; ++row) {
            const QString letters = QString::fromLatin1(rows[row]);
            for (int i = 0; i < letters.size(); ++i) {
                table.insert(firsts[row] + i, letters.mid(i, 1));
            }
        }
        // F1..F10 are codes 59..68, F11 and F12 87 and 88.
        for (int f = 1; f <= 10; ++f) {
            table.insert(58 + f, QStringLiteral("F%1").arg(f));
        }
        table.insert(87, QStringLiteral("F11"));
        table.insert(88, QStringLiteral("F12"));
        return table;
    }();
    return labels;
}

QString nameOf(int code)
{
    // Modifiers are named as everywhere else, the right ones apart from the left.
    if (ModifierKeyMapping::modifierFlag(quint16(code))) {
        return HotkeyName::title(quint16(code));
    }
    const auto found = hotkeyLabels().constFind(code);
    if (found != hotkeyLabels().constEnd()) {
        return *found;
    }
    return QCoreApplication::translate("OnboardingHotkeyChoice", "Клавиша %1").arg(code);
}

} // namespace

bool OnboardingHotkeyChoice::isModifier(int code)
{
    return std::find(std::begin(kModifierOrder), std::end(kModifierOrder), code) != std::end(kModifierOrder);
}

std::optional<OnboardingHotkeyChoice::Key> OnboardingHotkeyChoice::keyFor(const QSet<int>& codes)
{
    if (codes.isEmpty()) {
        return std::nullopt;
    }
    QList<int> ordinary;
    QList<int> modifiers;
    for (int code : codes) {
        (isModifier(code) ? modifiers : ordinary).append(code);
    }
    if (!ordinary.isEmpty()) {
        return Key{quint16(*std::min_element(ordinary.begin(), ordinary.end())), false};
    }
    // Caps Lock sorts among the modifiers but carries no modifier flag: it is watched as a key.
    const auto code = quint16(*std::min_element(modifiers.begin(), modifiers.end()));
    return Key{code, ModifierKeyMapping::modifierFlag(code).has_value()};
}

QString OnboardingHotkeyChoice::label(const QSet<int>& codes)
{
    const auto key = keyFor(codes);
    return key ? nameOf(key->keyCode) : QString();
}
