#include "Services/VoiceLayer/LenientJson.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace LenientJson {

std::optional<QJsonObject> object(const QString& text)
{
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<QString> string(const QJsonObject& object, QLatin1StringView key)
{
    const auto value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

QString string(const QJsonObject& object, QLatin1StringView key, const QString& fallback)
{
    return string(object, key).value_or(fallback);
}

std::optional<bool> boolean(const QJsonObject& object, QLatin1StringView key)
{
    const auto value = object.value(key);
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

std::optional<double> number(const QJsonObject& object, QLatin1StringView key)
{
    const auto value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<qint64> integer(const QJsonObject& object, QLatin1StringView key)
{
    const auto value = number(object, key);
    // 2^63 as a double: everything strictly below fits a qint64.
    constexpr double kLimit = 9223372036854775808.0;
    if (!value || std::trunc(*value) != *value || *value >= kLimit || *value < -kLimit)
        return std::nullopt;
    return static_cast<qint64>(*value);
}

std::optional<QJsonObject> member(const QJsonObject& object, QLatin1StringView key)
{
    const auto value = object.value(key);
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

} // namespace LenientJson
