/*
 * Turns a key code into a name by trying the short list of translated words first, then a table of
 * key caps built on first use. A code in neither gets a translated generic name with its number.
 * Words are translated at each call, so they follow the translators installed at that moment,
 * while the caps stay fixed.
 */
#include "Platform/HotkeyName.h"

#include <QCoreApplication>
#include <QHash>

namespace {

struct NamedKey
{
    // Must be unique across the tables: the first match in kWords wins and hides a cap of the same
    // code, and within the caps a later insert replaces an earlier one.
    quint16 keyCode;
    const char* name;
};

// Names that are words of the interface language (translated in the context "HotkeyName").
constexpr NamedKey kWords[] = {
    {57, QT_TRANSLATE_NOOP("HotkeyName", "Пробел")},
    {97, QT_TRANSLATE_NOOP("HotkeyName", "Правый Ctrl")},
    {54, QT_TRANSLATE_NOOP("HotkeyName", "Правый Shift")},
    {126, QT_TRANSLATE_NOOP("HotkeyName", "Правый Super")},
};

// Names printed on the keys themselves, the same in every language.
constexpr NamedKey kCaps[] = {
    {29, "Ctrl"},
    {42, "Shift"},
    {56, "Alt"},
    {100, "AltGr"},
    {125, "Super"},
    {1, "Escape"},
    {14, "Backspace"},
    {15, "Tab"},
    {28, "Return"},
    {58, "Caps Lock"},
    {69, "Num Lock"},
    {70, "Scroll Lock"},
    {99, "Print Screen"},
    {119, "Pause"},
    {127, "Menu"},
    {110, "Insert"},
    {111, "Delete"},
    {102, "Home"},
    {107, "End"},
    {104, "Page Up"},
    {109, "Page Down"},
    {103, "↑"},
    {108, "↓"},
    {105, "←"},
    {106, "→"},
    {12, "-"},
    {13, "="},
    {26, "["},
    {27, "]"},
    {39, ";"},
    {40, "'"},
    {41, "`"},
    {43, "\\"},
    {51, ","},
    {52, "."},
    {53, "/"},
    {86, "<"},
    {55, "Num *"},
    {74, "Num -"},
    {78, "Num +"},
    {83, "Num ."},
    {96, "Num Enter"},
    {98, "Num /"},
    {71, "Num 7"},
    {72, "Num 8"},
    {73, "Num 9"},
    {75, "Num 4"},
    {76, "Num 5"},
    {77, "Num 6"},
    {79, "Num 1"},
    {80, "Num 2"},
    {81, "Num 3"},
    {82, "Num 0"},
};

const QHash<quint16, QString>& caps()
{
    // Built once, by the first call, and kept until the program ends, so the returned reference
    // stays valid for callers.
    static const QHash<quint16, QString> table = [] {
        QHash<quint16, QString> names;
        for (const NamedKey& key : kCaps) {
            names.insert(key.keyCode, QString::fromUtf8(key.name));
        }
        // The digit row: 1 to 9 are codes 2 to 10, 0 is 11.
        for (int digit = 1; digit <= 9; ++digit) {
            names.insert(quint16(digit + 1), QString::number(digit));
        }
        names.insert(11, QStringLiteral("0"));
        const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
        // The code of the first letter in each row, in the order of the rows above; the letters
        // after it follow without gaps. W is at index 1 of the first row, so its code is 16 + 1 =
        // 17.
        const quint16 firsts[] = {16, 30, 44};
        for (int row = 0; row < 3; ++row) {
            const QString letters = QString::fromLatin1(rows[row]);
            for (int i = 0; i < letters.size(); ++i) {
                names.insert(quint16(firsts[row] + i), letters.mid(i, 1));
            }
        }
        // F1 to F10 are codes 59 to 68, F11 and F12 87 and 88, F13 to F24 183 to 194.
        for (int f = 1; f <= 10; ++f) {
            names.insert(quint16(58 + f), QStringLiteral("F%1").arg(f));
        }
        names.insert(87, QStringLiteral("F11"));
        names.insert(88, QStringLiteral("F12"));
        for (int f = 13; f <= 24; ++f) {
            names.insert(quint16(170 + f), QStringLiteral("F%1").arg(f));
        }
        return names;
    }();
    return table;
}

} // namespace

QString HotkeyName::title(quint16 keyCode)
{
    for (const NamedKey& key : kWords) {
        if (key.keyCode == keyCode) {
            // Without a matching translation this returns the source text itself.
            return QCoreApplication::translate("HotkeyName", key.name);
        }
    }
    const auto found = caps().constFind(keyCode);
    if (found != caps().constEnd()) {
        return *found;
    }
    // The number is put in after translation, so one translated pattern serves every code: 200,
    // which is in neither table, gives "Клавиша 200" when untranslated.
    return QCoreApplication::translate("HotkeyName", "Клавиша %1").arg(keyCode);
}
