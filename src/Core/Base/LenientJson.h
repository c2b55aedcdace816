#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>

#include <cmath>
#include <optional>

// Reading JSON from peers leniently (the server's messages, tokens' claims, outside tools'
// answers): a member that is absent or of another JSON type counts as absent, and an integer
// member must be exactly integral.
namespace LenientJson {

// One text frame as a JSON object; none for anything else (not JSON, an array, a bare value).
inline std::optional<QJsonObject> object(const QString& text)
{
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

inline std::optional<QString> string(const QJsonObject& object, QLatin1StringView key)
{
    const auto value = object.value(key);
    if (!value.isString()) {
        return std::nullopt;
    }
    return value.toString();
}

inline QString string(const QJsonObject& object, QLatin1StringView key, const QString& fallback)
{
    return string(object, key).value_or(fallback);
}

inline std::optional<bool> boolean(const QJsonObject& object, QLatin1StringView key)
{
    const auto value = object.value(key);
    if (!value.isBool()) {
        return std::nullopt;
    }
    return value.toBool();
}

inline std::optional<double> number(const QJsonObject& object, QLatin1StringView key)
{
    const auto value = object.value(key);
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    if (!std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

// A number with no fractional part, within the 64-bit range.
inline std::optional<qint64> integer(const QJsonObject& object, QLatin1StringView key)
{
    const auto value = number(object, key);
    // 2^63 as a double: everything strictly below fits a qint64.
    constexpr double kLimit = 9223372036854775808.0;
    if (!value || std::trunc(*value) != *value || *value >= kLimit || *value < -kLimit) {
        return std::nullopt;
    }
    return static_cast<qint64>(*value);
}

inline std::optional<QJsonObject> member(const QJsonObject& object, QLatin1StringView key)
{
    const auto value = object.value(key);
    if (!value.isObject()) {
        return std::nullopt;
    }
    return value.toObject();
}

} // namespace LenientJson
