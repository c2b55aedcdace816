#pragma once

#include "Core/Base/Result.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <variant>

// One JSON value whose shape is not known in advance (free-form settings and their schema).
// Integers stay integers, Booleans stay Booleans and whole numbers are never read as doubles,
// so a value that is decoded and encoded again is the same JSON value.
class AnyCodable
{
public:
    using Array = QList<AnyCodable>;
    using Object = QMap<QString, AnyCodable>;
    using Value = std::variant<std::monostate, bool, std::int64_t, double, QString, Array, Object>;

    struct DecodeError
    {
        QString description;
    };

    AnyCodable() = default;
    AnyCodable(Value value) : m_value(std::move(value)) {}

    const Value& value() const { return m_value; }
    bool isNull() const { return std::holds_alternative<std::monostate>(m_value); }

    // Decodes one JSON document (an object, an array or a scalar at the top level).
    static Result<AnyCodable, DecodeError> decode(const QByteArray& json);
    // Tries the kinds in order: null, Boolean, integer, double, string, array, object.
    static Result<AnyCodable, DecodeError> fromJsonValue(const QJsonValue& json);

    QJsonValue toJsonValue() const;
    QByteArray encode() const;

    friend bool operator==(const AnyCodable& lhs, const AnyCodable& rhs)
    {
        return lhs.m_value == rhs.m_value;
    }

private:
    Value m_value;
};
