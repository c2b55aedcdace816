#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// Reading the server's inbound messages leniently: a member that is absent or of another JSON type
// counts as absent, and an integer member must be exactly integral.
namespace LenientJson {

// One text frame as a JSON object; none for anything else (not JSON, an array, a bare value).
std::optional<QJsonObject> object(const QString& text);

std::optional<QString> string(const QJsonObject& object, QLatin1StringView key);
QString string(const QJsonObject& object, QLatin1StringView key, const QString& fallback);
std::optional<bool> boolean(const QJsonObject& object, QLatin1StringView key);
std::optional<double> number(const QJsonObject& object, QLatin1StringView key);
// A number with no fractional part, within the 64-bit range.
std::optional<qint64> integer(const QJsonObject& object, QLatin1StringView key);
std::optional<QJsonObject> member(const QJsonObject& object, QLatin1StringView key);

} // namespace LenientJson
