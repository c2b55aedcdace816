#pragma once

#include "Core/Base/Result.h"
#include "Models/API/JsonDecodeError.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Typed reads of one member of a JSON object, strict about JSON types: a required member that is
// missing, null or of another type fails; an optional one reads as none when missing or null.
class JsonFields
{
public:
    static Result<QJsonObject, JsonDecodeError> object(const QJsonValue& value, const QString& what);

    static Result<QString, JsonDecodeError> requiredString(const QJsonObject& object, const QString& key);
    static Result<std::optional<QString>, JsonDecodeError> optionalString(const QJsonObject& object,
                                                                          const QString& key);
    static Result<qint64, JsonDecodeError> requiredInt64(const QJsonObject& object, const QString& key);
    static Result<std::optional<qint64>, JsonDecodeError> optionalInt64(const QJsonObject& object,
                                                                        const QString& key);
    static Result<double, JsonDecodeError> requiredDouble(const QJsonObject& object, const QString& key);

    // The integer a JSON number holds, when it holds a whole number that fits 64 bits.
    static std::optional<qint64> int64(const QJsonValue& value);

    static JsonDecodeError missing(const QString& key);
    static JsonDecodeError mismatch(const QString& key, const QString& expected);
};
