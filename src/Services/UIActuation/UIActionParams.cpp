/*
 * Converts JSON action parameters into numbers, element indexes and key combinations, giving none
 * for input it cannot read. The functions keep no state except lookup tables built on first use.
 * Element lookup goes through the integer reader, and key parsing tells modifiers from keys by
 * trying the modifier table first.
 */
#include "Services/UIActuation/UIActionParams.h"

#include "Core/Base/Blanks.h"

#include <QHash>
#include <QJsonValue>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace UIActionParams {

namespace {

// X keysyms (X11/keysymdef.h); Services do not include X headers.
constexpr unsigned long kControl = 0xffe3;
constexpr unsigned long kShift = 0xffe1;
constexpr unsigned long kAlt = 0xffe9;
constexpr unsigned long kF1 = 0xffbe;

// The key names the assistant uses, as X keysyms (X11/keysymdef.h); letters and digits are
// added below.
const QHash<QString, unsigned long>& namedKeys()
{
    // The lambda runs once, on the first call, and later calls share the finished table.
    static const QHash<QString, unsigned long> table = [] {
        QHash<QString, unsigned long> keys = {
            {QStringLiteral("return"), 0xff0d},
            {QStringLiteral("enter"), 0xff0d},
            {QStringLiteral("tab"), 0xff09},
            {QStringLiteral("space"), 0x20},
            {QStringLiteral("esc"), 0xff1b},
            {QStringLiteral("escape"), 0xff1b},
            {QStringLiteral("delete"), 0xff08},
            {QStringLiteral("backspace"), 0xff08},
            {QStringLiteral("forwarddelete"), 0xffff},
            {QStringLiteral("del"), 0xffff},
            {QStringLiteral("up"), 0xff52},
            {QStringLiteral("down"), 0xff54},
            {QStringLiteral("left"), 0xff51},
            {QStringLiteral("right"), 0xff53},
            {QStringLiteral("home"), 0xff50},
            {QStringLiteral("end"), 0xff57},
            {QStringLiteral("pageup"), 0xff55},
            {QStringLiteral("pagedown"), 0xff56},
            {QStringLiteral("-"), 0x2d},
            {QStringLiteral("="), 0x3d},
            {QStringLiteral("["), 0x5b},
            {QStringLiteral("]"), 0x5d},
            {QStringLiteral(";"), 0x3b},
            {QStringLiteral("'"), 0x27},
            {QStringLiteral(","), 0x2c},
            {QStringLiteral("."), 0x2e},
            {QStringLiteral("/"), 0x2f},
            {QStringLiteral("\\"), 0x5c},
            {QStringLiteral("`"), 0x60},
        };
        for (int f = 1; f <= 12; ++f) {
            // The function keys have consecutive keysyms, so "f5" is 0xffbe + 4 = 0xffc2.
            keys.insert(QStringLiteral("f%1").arg(f), kF1 + unsigned(f - 1));
        }
        for (char c = 'a'; c <= 'z'; ++c) {
            // Keysyms of lowercase Latin letters and of digits equal their ASCII codes, so "a" is
            // 0x61 and "0" is 0x30.
            keys.insert(QString(QLatin1Char(c)), static_cast<unsigned long>(c));
        }
        for (char c = '0'; c <= '9'; ++c) {
            keys.insert(QString(QLatin1Char(c)), static_cast<unsigned long>(c));
        }
        return keys;
    }();
    return table;
}

// Tells three cases apart: none for a token that is no modifier, 0 for "fn", which is recognised
// but adds nothing, and a keysym otherwise. The command names map to Control, so "cmd+c" becomes
// Control+C.
std::optional<unsigned long> modifierOf(const QString& token)
{
    static const QHash<QString, unsigned long> table = {
        {QStringLiteral("cmd"), kControl},
        {QStringLiteral("command"), kControl},
        {QStringLiteral("⌘"), kControl},
        {QStringLiteral("ctrl"), kControl},
        {QStringLiteral("control"), kControl},
        {QStringLiteral("⌃"), kControl},
        {QStringLiteral("shift"), kShift},
        {QStringLiteral("⇧"), kShift},
        {QStringLiteral("alt"), kAlt},
        {QStringLiteral("option"), kAlt},
        {QStringLiteral("opt"), kAlt},
        {QStringLiteral("⌥"), kAlt},
        {QStringLiteral("fn"), 0},
    };
    const auto found = table.constFind(token);
    return found == table.constEnd() ? std::nullopt : std::optional<unsigned long>(*found);
}

} // namespace

// Accepts a JSON number or a string holding one. A missing key, or a value of another type, gives
// none.
std::optional<double> number(const QJsonObject& params, const QString& key)
{
    const QJsonValue value = params.value(key);
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (!value.isString()) {
        return std::nullopt;
    }
    // The whole string, no blanks around it.
    const QString text = value.toString();
    bool ok = false;
    const double parsed = text.toDouble(&ok);
    return ok && text.trimmed() == text ? std::optional<double>(parsed) : std::nullopt;
}

// Cuts the fraction towards zero, so 3.9 gives 3 and -3.9 gives -3. The range is checked before
// the cast because converting an out-of-range double to int is undefined behaviour.
std::optional<int> checkedInt(double value)
{
    // NaN has to be caught here, since both range comparisons below are false for it.
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    const double truncated = std::trunc(value);
    if (truncated < double(std::numeric_limits<int>::min()) ||
        truncated > double(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    return static_cast<int>(truncated);
}

// Numbers and strings follow different rules: the number 12.7 is cut to 12, but the string "12.7"
// gives none because only an optional sign and digits are accepted.
std::optional<int> integer(const QJsonObject& params, const QString& key)
{
    const QJsonValue value = params.value(key);
    if (value.isDouble()) {
        return checkedInt(value.toDouble());
    }
    if (!value.isString()) {
        return std::nullopt;
    }
    // "[12]", " 12 " and "[ 12 ]" are 12: brackets and spaces at either end go, nothing inside.
    QString text = value.toString();
    const auto strip = [](QChar c) { return c == u'[' || c == u']' || c == u' '; };
    while (!text.isEmpty() && strip(text.front())) {
        text.remove(0, 1);
    }
    while (!text.isEmpty() && strip(text.back())) {
        text.chop(1);
    }
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    // Brackets left inside fail here: "[1][2]" is stripped to "1][2" and refused, and "[]" becomes
    // empty and is refused too.
    if (!decimal.match(text).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const int parsed = text.toInt(&ok);
    // A string of digits can still overflow: "2147483648" fits the pattern but not an int, and
    // gives none.
    return ok ? std::optional<int>(parsed) : std::nullopt;
}

std::optional<int> element(const QJsonObject& params)
{
    // The presence of "el" decides, not its value: with "el" set to "x" and "element" set to 3,
    // the result is none.
    if (params.contains(QLatin1String("el"))) {
        return integer(params, QStringLiteral("el"));
    }
    return integer(params, QStringLiteral("element"));
}

// Names must already be lowercase, as the table holds no other form; parseKeys lowers its text
// first.
std::optional<unsigned long> keysym(const QString& name)
{
    const auto found = namedKeys().constFind(name);
    return found == namedKeys().constEnd() ? std::nullopt : std::optional<unsigned long>(*found);
}

// "Cmd+Shift+S" gives the modifiers 0xffe3 and 0xffe1, in that order, and the key 0x73. In
// "ctrl+c+v" the key is "v", and "cmd+shift" gives none because a combination needs a key.
std::optional<KeyCombination> parseKeys(const QString& text)
{
    KeyCombination combination;
    std::optional<QString> keyToken;
    for (const QString& piece : text.toLower().split(u'+', Qt::SkipEmptyParts)) {
        const QString token = Blanks::trimmed(piece);
        if (const std::optional<unsigned long> modifier = modifierOf(token)) {
            // Aliases of one modifier are added once, so "cmd+ctrl+c" holds a single Control.
            if (*modifier != 0 && !combination.modifiers.contains(*modifier)) {
                combination.modifiers.append(*modifier);
            }
            continue;
        }
        // The last other token is the key, an empty one included.
        keyToken = token;
    }
    const std::optional<unsigned long> key = keyToken ? keysym(*keyToken) : std::nullopt;
    if (!key) {
        return std::nullopt;
    }
    combination.key = *key;
    return combination;
}

} // namespace UIActionParams
