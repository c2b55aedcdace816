#include "Services/UIActuation/UIActionParams.h"

#include <QHash>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace UIActionParams {

namespace {

// X keysyms (X11/keysymdef.h); Services do not include X headers.
constexpr unsigned long kControl = 0xffe3;
constexpr unsigned long kShift = 0xffe1;
constexpr unsigned long kAlt = 0xffe9;
constexpr unsigned long kSuper = 0xffeb;
constexpr unsigned long kF1 = 0xffbe;

const QHash<QString, unsigned long>& namedKeys()
{
    static const QHash<QString, unsigned long> table = {
        {QStringLiteral("return"), 0xff0d},        {QStringLiteral("enter"), 0xff0d},
        {QStringLiteral("tab"), 0xff09},           {QStringLiteral("space"), 0x20},
        {QStringLiteral("escape"), 0xff1b},        {QStringLiteral("esc"), 0xff1b},
        {QStringLiteral("delete"), 0xff08},        {QStringLiteral("backspace"), 0xff08},
        {QStringLiteral("forwarddelete"), 0xffff}, {QStringLiteral("del"), 0xffff},
        {QStringLiteral("left"), 0xff51},          {QStringLiteral("up"), 0xff52},
        {QStringLiteral("right"), 0xff53},         {QStringLiteral("down"), 0xff54},
        {QStringLiteral("home"), 0xff50},          {QStringLiteral("end"), 0xff57},
        {QStringLiteral("pageup"), 0xff55},        {QStringLiteral("pagedown"), 0xff56},
        {QStringLiteral("minus"), 0x2d},           {QStringLiteral("equal"), 0x3d},
        {QStringLiteral("comma"), 0x2c},           {QStringLiteral("period"), 0x2e},
        {QStringLiteral("slash"), 0x2f},           {QStringLiteral("backslash"), 0x5c},
        {QStringLiteral("semicolon"), 0x3b},       {QStringLiteral("quote"), 0x27},
        {QStringLiteral("grave"), 0x60},           {QStringLiteral("leftbracket"), 0x5b},
        {QStringLiteral("rightbracket"), 0x5d},
    };
    return table;
}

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
        {QStringLiteral("super"), kSuper},
        {QStringLiteral("meta"), kSuper},
        {QStringLiteral("fn"), 0},
    };
    const auto found = table.constFind(token);
    return found == table.constEnd() ? std::nullopt : std::optional<unsigned long>(*found);
}

} // namespace

std::optional<double> number(const QJsonObject& params, const QString& key)
{
    const QJsonValue value = params.value(key);
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (!value.isString()) {
        return std::nullopt;
    }
    bool ok = false;
    const double parsed = value.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(parsed) : std::nullopt;
}

std::optional<int> checkedInt(double value)
{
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

std::optional<int> integer(const QJsonObject& params, const QString& key)
{
    const QJsonValue value = params.value(key);
    if (value.isDouble()) {
        return checkedInt(value.toDouble());
    }
    if (!value.isString()) {
        return std::nullopt;
    }
    QString text = value.toString();
    text.remove(u'[').remove(u']').remove(u' ');
    bool ok = false;
    const double parsed = text.toDouble(&ok);
    return ok ? checkedInt(parsed) : std::nullopt;
}

std::optional<int> element(const QJsonObject& params)
{
    if (params.contains(QLatin1String("el"))) {
        return integer(params, QStringLiteral("el"));
    }
    return integer(params, QStringLiteral("element"));
}

std::optional<unsigned long> keysym(const QString& name)
{
    if (const auto found = namedKeys().constFind(name); found != namedKeys().constEnd()) {
        return *found;
    }
    if (name.size() >= 2 && name.startsWith(u'f')) {
        bool ok = false;
        const int index = name.mid(1).toInt(&ok);
        if (ok && index >= 1 && index <= 20) {
            return kF1 + unsigned(index - 1);
        }
    }
    if (name.size() == 1 && name.at(0).unicode() > 0x20 && name.at(0).unicode() < 0x7f) {
        return name.at(0).toLower().unicode();
    }
    return std::nullopt;
}

std::optional<KeyCombination> parseKeys(const QString& text, QString* unknown)
{
    KeyCombination combination;
    QString keyToken;
    // "+" alone, or at the end ("cmd++"), is the plus key.
    QStringList tokens = text.toLower().split(u'+');
    if (text.endsWith(QLatin1String("++")) || text.trimmed() == QLatin1String("+")) {
        tokens.removeLast();
        tokens.last() = QStringLiteral("+");
    }
    for (QString token : tokens) {
        token = token.trimmed();
        if (token.isEmpty()) {
            continue;
        }
        if (const std::optional<unsigned long> modifier = modifierOf(token)) {
            if (*modifier != 0 && !combination.modifiers.contains(*modifier)) {
                combination.modifiers.append(*modifier);
            }
            continue;
        }
        keyToken = token;
    }
    const std::optional<unsigned long> key = keyToken.isEmpty() ? std::nullopt : keysym(keyToken);
    if (!key) {
        if (unknown) {
            *unknown = keyToken.isEmpty() ? text : keyToken;
        }
        return std::nullopt;
    }
    combination.key = *key;
    return combination;
}

} // namespace UIActionParams
