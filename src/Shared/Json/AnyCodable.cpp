/*
 * Converts between JSON text, Qt's JSON values and AnyCodable trees. decode() parses the text and
 * hands its one value to fromJsonValue(), which recurses through the array and object helpers; the
 * first element that fails ends the whole decoding. toJsonValue() walks the tree the other way,
 * and encode() turns the result into compact text.
 */
#include "AnyCodable.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

const QString kUnsupported = QStringLiteral("Unsupported JSON value");

Result<AnyCodable, AnyCodable::DecodeError> decodeNumber(const QJsonValue& json)
{
    // QJsonValue reports every number as Double; its CBOR form keeps the integer kind that the
    // parser saw, so "1" stays an integer and "1.5" a double.
    const QCborValue cbor = QCborValue::fromJsonValue(json);
    if (cbor.isInteger()) {
        return AnyCodable(AnyCodable::Value(static_cast<std::int64_t>(cbor.toInteger())));
    }
    return AnyCodable(AnyCodable::Value(json.toDouble()));
}

Result<AnyCodable, AnyCodable::DecodeError> decodeArray(const QJsonArray& array)
{
    AnyCodable::Array items;
    items.reserve(array.size());
    for (const QJsonValue& element : array) {
        auto item = AnyCodable::fromJsonValue(element);
        if (!item) {
            // No partial list is returned, and the error does not tell which element failed.
            return makeError(item.error());
        }
        items.append(std::move(*item));
    }
    return AnyCodable(AnyCodable::Value(std::move(items)));
}

Result<AnyCodable, AnyCodable::DecodeError> decodeObject(const QJsonObject& object)
{
    AnyCodable::Object entries;
    for (auto it = object.begin(); it != object.end(); ++it) {
        auto item = AnyCodable::fromJsonValue(it.value());
        if (!item) {
            return makeError(item.error());
        }
        // Keys end up sorted, so {"b":1,"a":2} is encoded again as {"a":2,"b":1}.
        entries.insert(it.key(), std::move(*item));
    }
    return AnyCodable(AnyCodable::Value(std::move(entries)));
}

} // namespace

Result<AnyCodable, AnyCodable::DecodeError> AnyCodable::fromJsonValue(const QJsonValue& json)
{
    switch (json.type()) {
    case QJsonValue::Null:
        // A default-constructed value holds std::monostate, the variant's first alternative, which
        // stands for null.
        return AnyCodable();
    case QJsonValue::Bool:
        return AnyCodable(Value(json.toBool()));
    case QJsonValue::Double:
        return decodeNumber(json);
    case QJsonValue::String:
        return AnyCodable(Value(json.toString()));
    case QJsonValue::Array:
        return decodeArray(json.toArray());
    case QJsonValue::Object:
        return decodeObject(json.toObject());
    // Undefined is what QJsonObject gives for an absent key. It is not the same as null and is
    // refused below.
    case QJsonValue::Undefined:
        break;
    }
    return makeError(DecodeError{kUnsupported});
}

Result<AnyCodable, AnyCodable::DecodeError> AnyCodable::decode(const QByteArray& json)
{
    // Wrapping the text in an array lets the Qt parser accept scalars at the top level too.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson("[" + json + "]", &error);
    // The size check refuses what the brackets alone would let pass: "1,2" becomes [1,2] with two
    // values and empty text becomes [] with none. Both parse without an error, so they report
    // kUnsupported instead of a parser message.
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1) {
        return makeError(
            DecodeError{error.error != QJsonParseError::NoError ? error.errorString() : kUnsupported});
    }
    return fromJsonValue(document.array().first());
}

QJsonValue AnyCodable::toJsonValue() const
{
    struct Visitor
    {
        QJsonValue operator()(std::monostate) const { return QJsonValue(QJsonValue::Null); }
        QJsonValue operator()(bool v) const { return QJsonValue(v); }
        // std::int64_t may be `long` where qint64 is `long long`; the cast selects QJsonValue's
        // integer constructor, as a plain `long` would be ambiguous between its overloads.
        QJsonValue operator()(std::int64_t v) const { return QJsonValue(static_cast<qint64>(v)); }
        QJsonValue operator()(double v) const { return QJsonValue(v); }
        QJsonValue operator()(const QString& v) const { return QJsonValue(v); }
        QJsonValue operator()(const Array& v) const
        {
            QJsonArray array;
            for (const AnyCodable& item : v) {
                array.append(item.toJsonValue());
            }
            return array;
        }
        QJsonValue operator()(const Object& v) const
        {
            QJsonObject object;
            for (auto it = v.begin(); it != v.end(); ++it) {
                object.insert(it.key(), it.value().toJsonValue());
            }
            return object;
        }
    };
    return std::visit(Visitor{}, m_value);
}

QByteArray AnyCodable::encode() const
{
    QJsonArray wrapper{toJsonValue()};
    // Compact output adds no spaces or newline outside the brackets, which the slice below relies
    // on: 5 gives "[5]", and mid(1, 1) gives "5".
    QByteArray text = QJsonDocument(wrapper).toJson(QJsonDocument::Compact);
    // Strip the wrapping brackets so scalars encode as themselves.
    return text.mid(1, text.size() - 2);
}
