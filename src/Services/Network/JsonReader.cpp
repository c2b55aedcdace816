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

qint64 JsonReader::int64(const QString& key)
{
    const auto value = required(key);
    if (!value) {
        return 0;
    }
    // Qt keeps the integers it parses exactly; a fraction or a number beyond 64 bits has none.
    const double number = value->toDouble();
    const qint64 integer = value->toInteger(std::numeric_limits<qint64>::min());
    if (!value->isDouble() || !std::isfinite(number) || static_cast<double>(integer) != number) {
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
