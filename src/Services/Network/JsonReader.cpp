#include "Services/Network/JsonReader.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>

RestError JsonReader::missing(const QString& key)
{
    return RestError::decodingError(QStringLiteral("missing value for \"%1\"").arg(key));
}

RestError JsonReader::mismatch(const QString& key, const QString& expected)
{
    return RestError::decodingError(QStringLiteral("\"%1\" is not %2").arg(key, expected));
}

Result<QJsonObject, RestError> JsonReader::document(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        return makeError(RestError::decodingError(QStringLiteral("not JSON: %1").arg(error.errorString())));
    }
    if (!document.isObject()) {
        return makeError(RestError::decodingError(QStringLiteral("the answer is not a JSON object")));
    }
    return document.object();
}

void JsonReader::fail(const RestError& error)
{
    if (!m_error) {
        m_error = error;
    }
}

std::optional<QJsonValue> JsonReader::required(const QString& key)
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull()) {
        fail(missing(key));
        return std::nullopt;
    }
    return value;
}

Result<QJsonObject, RestError> JsonReader::dataObject(const QJsonValue& value)
{
    if (!value.isObject()) {
        return makeError(mismatch(QStringLiteral("data"), QStringLiteral("an object")));
    }
    return value.toObject();
}

Result<QString, RestError> JsonReader::requiredText(const QJsonValue& value, const QString& key)
{
    const auto object = dataObject(value);
    if (!object) {
        return makeError(object.error());
    }
    JsonReader reader(*object);
    const QString text = reader.string(key);
    return judged(reader, text);
}

Result<std::optional<QString>, RestError> JsonReader::optionalText(const QJsonValue& value,
                                                                   const QString& key)
{
    const auto object = dataObject(value);
    if (!object) {
        return makeError(object.error());
    }
    JsonReader reader(*object);
    const std::optional<QString> text = reader.optionalString(key);
    return judged(reader, text);
}

QString JsonReader::string(const QString& key)
{
    const auto value = required(key);
    if (value && !value->isString()) {
        fail(mismatch(key, QStringLiteral("a string")));
    }
    return value ? value->toString() : QString();
}

std::optional<QString> JsonReader::optionalString(const QString& key)
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    if (!value.isString()) {
        fail(mismatch(key, QStringLiteral("a string")));
        return std::nullopt;
    }
    return value.toString();
}

bool JsonReader::boolean(const QString& key)
{
    const auto value = required(key);
    if (value && !value->isBool()) {
        fail(mismatch(key, QStringLiteral("true or false")));
    }
    return value && value->toBool();
}

std::optional<bool> JsonReader::optionalBoolean(const QString& key)
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    if (!value.isBool()) {
        fail(mismatch(key, QStringLiteral("true or false")));
        return std::nullopt;
    }
    return value.toBool();
}

qint64 JsonReader::int64(const QString& key)
{
    const auto value = required(key);
    return value ? wholeNumber(key, *value) : 0;
}

std::optional<qint64> JsonReader::optionalInt64(const QString& key)
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    const qint64 integer = wholeNumber(key, value);
    return failed() ? std::nullopt : std::optional(integer);
}

double JsonReader::number(const QString& key)
{
    const auto value = required(key);
    if (value && !value->isDouble()) {
        fail(mismatch(key, QStringLiteral("a number")));
    }
    return value ? value->toDouble() : 0;
}

std::optional<double> JsonReader::optionalNumber(const QString& key)
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    if (!value.isDouble()) {
        fail(mismatch(key, QStringLiteral("a number")));
        return std::nullopt;
    }
    return value.toDouble();
}

qint64 JsonReader::wholeNumber(const QString& key, const QJsonValue& value)
{
    // Qt keeps the integers it parses exactly; a fraction or a number beyond 64 bits has none.
    const double number = value.toDouble();
    const qint64 integer = value.toInteger(std::numeric_limits<qint64>::min());
    if (!value.isDouble() || !std::isfinite(number) || static_cast<double>(integer) != number) {
        fail(mismatch(key, QStringLiteral("a whole number")));
        return 0;
    }
    return integer;
}

QJsonObject JsonReader::object(const QString& key)
{
    const auto value = required(key);
    if (value && !value->isObject()) {
        fail(mismatch(key, QStringLiteral("an object")));
    }
    return value ? value->toObject() : QJsonObject();
}

std::optional<QJsonObject> JsonReader::optionalObject(const QString& key)
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    if (!value.isObject()) {
        fail(mismatch(key, QStringLiteral("an object")));
        return std::nullopt;
    }
    return value.toObject();
}

QJsonArray JsonReader::array(const QString& key)
{
    const auto value = required(key);
    if (value && !value->isArray()) {
        fail(mismatch(key, QStringLiteral("an array")));
    }
    return value ? value->toArray() : QJsonArray();
}

std::optional<QJsonArray> JsonReader::optionalArray(const QString& key)
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    if (!value.isArray()) {
        fail(mismatch(key, QStringLiteral("an array")));
        return std::nullopt;
    }
    return value.toArray();
}

QStringList JsonReader::stringList(const QString& key)
{
    return strings(key, array(key));
}

std::optional<QStringList> JsonReader::optionalStringList(const QString& key)
{
    const std::optional<QJsonArray> elements = optionalArray(key);
    if (!elements) {
        return std::nullopt;
    }
    const QStringList texts = strings(key, *elements);
    return failed() ? std::nullopt : std::optional(texts);
}

QStringList JsonReader::strings(const QString& key, const QJsonArray& elements)
{
    QStringList texts;
    for (qsizetype index = 0; index < elements.size(); ++index) {
        if (!elements.at(index).isString()) {
            fail(mismatch(QStringLiteral("%1[%2]").arg(key).arg(index), QStringLiteral("a string")));
            return {};
        }
        texts.append(elements.at(index).toString());
    }
    return texts;
}
