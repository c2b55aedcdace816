/*
 * Reads object members in a fixed order of checks: absent or null first, then type, then value.
 * The integer readers share int64() for the last two, and missing() and mismatch() word the
 * failures, so every reader names the offending key in the same way.
 */
#include "Models/API/JsonFields.h"

#include <cmath>

Result<QJsonObject, JsonDecodeError> JsonFields::object(const QJsonValue& value, const QString& what)
{
    if (!value.isObject()) {
        return makeError(JsonDecodeError{QStringLiteral("Expected an object for %1").arg(what)});
    }
    return value.toObject();
}

JsonDecodeError JsonFields::missing(const QString& key)
{
    return JsonDecodeError{QStringLiteral("Missing value for key \"%1\"").arg(key)};
}

JsonDecodeError JsonFields::mismatch(const QString& key, const QString& expected)
{
    // The two-argument arg() substitutes both at once, so a "%1" inside the expected text is not
    // replaced by the key.
    return JsonDecodeError{QStringLiteral("Expected %1 for key \"%2\"").arg(expected, key)};
}

Result<QString, JsonDecodeError> JsonFields::requiredString(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    // QJsonObject::value() returns an undefined value for an absent key, so this test covers both
    // an absent member and an explicit null.
    if (value.isUndefined() || value.isNull()) {
        return makeError(missing(key));
    }
    if (!value.isString()) {
        return makeError(mismatch(key, QStringLiteral("a string")));
    }
    return value.toString();
}

Result<std::optional<QString>, JsonDecodeError> JsonFields::optionalString(const QJsonObject& object,
                                                                           const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        // Success holding an empty optional, which callers can tell apart from the error a wrong
        // type gives.
        return std::optional<QString>();
    }
    if (!value.isString()) {
        return makeError(mismatch(key, QStringLiteral("a string")));
    }
    return std::optional<QString>(value.toString());
}

// A JSON 3.0 gives 3, while 2.5 and the string "3" give none.
std::optional<qint64> JsonFields::int64(const QJsonValue& value)
{
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // 2^63 is the first double beyond the 64-bit range.
    if (!std::isfinite(number) || std::trunc(number) != number || number >= 9223372036854775808.0 ||
        number < -9223372036854775808.0) {
        return std::nullopt;
    }
    return value.toInteger(static_cast<qint64>(number));
}

Result<qint64, JsonDecodeError> JsonFields::requiredInt64(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        return makeError(missing(key));
    }
    const auto number = int64(value);
    if (!number) {
        return makeError(mismatch(key, QStringLiteral("an integer")));
    }
    return *number;
}

Result<std::optional<qint64>, JsonDecodeError> JsonFields::optionalInt64(const QJsonObject& object,
                                                                         const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        return std::optional<qint64>();
    }
    const auto number = int64(value);
    // A fraction or a string is an error even for an optional member; it does not read as none.
    if (!number) {
        return makeError(mismatch(key, QStringLiteral("an integer")));
    }
    return std::optional<qint64>(*number);
}

Result<double, JsonDecodeError> JsonFields::requiredDouble(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        return makeError(missing(key));
    }
    // A number inside a string fails here, unlike in FlexDouble::decode().
    if (!value.isDouble()) {
        return makeError(mismatch(key, QStringLiteral("a number")));
    }
    return value.toDouble();
}
