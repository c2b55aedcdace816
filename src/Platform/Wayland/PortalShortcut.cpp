/*
 * Builds the trigger text proposed to the desktop from an evdev key code and modifier flags.
 * preferredTrigger() gets the key's name from symbolName(), which tries the table of named keys,
 * then the digit and letter rows, then two ranges of function keys, and puts the held modifiers in
 * front. A key without a name gives an empty string even when modifiers are held.
 */
#include "Platform/Wayland/PortalShortcut.h"

#include "Platform/ModifierKeyMapping.h"

#include <QStringList>

namespace {

struct KeySymbol
{
    quint16 keyCode;
    const char* name;
};

// Key codes (evdev numbering) and the names of their keys' symbols on a PC keyboard.
constexpr KeySymbol kSymbols[] = {
    {1, "Escape"},    {14, "BackSpace"},   {15, "Tab"},    {28, "Return"},   {29, "Control_L"},
    {42, "Shift_L"},  {54, "Shift_R"},     {56, "Alt_L"},  {57, "space"},    {58, "Caps_Lock"},
    {69, "Num_Lock"}, {70, "Scroll_Lock"}, {87, "F11"},    {88, "F12"},      {97, "Control_R"},
    {99, "Print"},    {100, "Alt_R"},      {102, "Home"},  {103, "Up"},      {104, "Prior"},
    {105, "Left"},    {106, "Right"},      {107, "End"},   {108, "Down"},    {109, "Next"},
    {110, "Insert"},  {111, "Delete"},     {119, "Pause"}, {125, "Super_L"}, {126, "Super_R"},
    {127, "Menu"},
};

// The letter rows and the digits, in key code order.
constexpr const char* kTopRow = "qwertyuiop";
constexpr const char* kHomeRow = "asdfghjkl";
constexpr const char* kBottomRow = "zxcvbnm";
constexpr const char* kDigits = "1234567890";

QString symbolName(quint16 keyCode)
{
    for (const KeySymbol& symbol : kSymbols) {
        if (symbol.keyCode == keyCode) {
            return QString::fromLatin1(symbol.name);
        }
    }
    // The row's nth character belongs to key code first + n: code 18 in the row starting at 16 has
    // index 2, "e". A code outside the row gives an empty string, so the next row is tried.
    const auto inRow = [keyCode](quint16 first, const char* row) -> QString {
        const qsizetype length = qstrlen(row);
        if (keyCode < first || keyCode >= first + length) {
            return {};
        }
        return QString(QLatin1Char(row[keyCode - first]));
    };
    for (const QString& name :
         {inRow(2, kDigits), inRow(16, kTopRow), inRow(30, kHomeRow), inRow(44, kBottomRow)}) {
        if (!name.isEmpty()) {
            return name;
        }
    }
    // 59 to 68 are F1 to F10. F11 and F12 do not follow on from them (87 and 88), so they stand in
    // the table.
    if (keyCode >= 59 && keyCode <= 68) {
        return QStringLiteral("F%1").arg(keyCode - 58);
    }
    // 183 gives F13 and 194 gives F24.
    if (keyCode >= 183 && keyCode <= 194) {
        return QStringLiteral("F%1").arg(keyCode - 170);
    }
    return {};
}

} // namespace

namespace PortalShortcuts {

QString preferredTrigger(quint16 keyCode, quint32 modifiers)
{
    const QString name = symbolName(keyCode);
    if (name.isEmpty()) {
        return {};
    }
    QStringList parts;
    if (modifiers & ModifierKeyMapping::kControlFlag) {
        parts << QStringLiteral("CTRL");
    }
    if (modifiers & ModifierKeyMapping::kAltFlag) {
        parts << QStringLiteral("ALT");
    }
    if (modifiers & ModifierKeyMapping::kShiftFlag) {
        parts << QStringLiteral("SHIFT");
    }
    if (modifiers & ModifierKeyMapping::kSuperFlag) {
        parts << QStringLiteral("LOGO");
    }
    // The key comes last, after the modifiers in their fixed order: code 67 with shift and control
    // gives "CTRL+SHIFT+F9".
    parts << name;
    return parts.join(QLatin1Char('+'));
}

} // namespace PortalShortcuts
