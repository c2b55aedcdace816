#pragma once

#include "Core/Base/Result.h"
#include "Services/Network/RestError.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Strict reading of one server record: a required member must be present, not null and of its
// own JSON type (a Boolean is true or false, an integer a whole number), an optional one may be
// missing or null, members the record does not name are ignored, and one bad element fails a
// whole list. A read that fails returns an empty value and keeps the first failure, so a record
// is read member by member and judged once:
//
//   JsonReader reader(object);
//   Entry entry{reader.string("id"), reader.boolean("is_enabled")};
//   if (reader.failed()) return makeError(reader.error());
class JsonReader
{
public:
    explicit JsonReader(QJsonObject object) : m_object(std::move(object)) {}

    // The answer's body as one JSON object.
    static Result<QJsonObject, RestError> document(const QByteArray& body);
    // An envelope's "data" value as an object.
    static Result<QJsonObject, RestError> dataObject(const QJsonValue& value);
    // The required text member of an envelope's "data" object.
    static Result<QString, RestError> requiredText(const QJsonValue& value, const QString& key);
    // The optional text member of an envelope's "data" object: none when absent or null.
    static Result<std::optional<QString>, RestError> optionalText(const QJsonValue& value,
                                                                  const QString& key);

    // The value read, or the reader's first failure.
    template <typename T>
    static Result<T, RestError> judged(const JsonReader& reader, T value)
    {
        if (reader.failed()) {
            return makeError(reader.error());
        }
        return value;
    }

    QString string(const QString& key);
    std::optional<QString> optionalString(const QString& key);
    bool boolean(const QString& key);
    std::optional<bool> optionalBoolean(const QString& key);
    qint64 int64(const QString& key);
    std::optional<qint64> optionalInt64(const QString& key);
    // Any JSON number, whole or not.
    double number(const QString& key);
    std::optional<double> optionalNumber(const QString& key);
    QJsonObject object(const QString& key);
    std::optional<QJsonObject> optionalObject(const QString& key);
    QJsonArray array(const QString& key);
    std::optional<QJsonArray> optionalArray(const QString& key);
    // An array whose every element is a string (a null element fails it).
    QStringList stringList(const QString& key);
    std::optional<QStringList> optionalStringList(const QString& key);

    // Each element of the array under key, which must be an object, read by decode (a function
    // from QJsonObject to Result<T, RestError>).
    template <typename T, typename Decode>
    QList<T> list(const QString& key, Decode decode)
    {
        return listOf<T>(key, array(key), decode);
    }

    // The same for an optional array: missing or null gives nothing.
    template <typename T, typename Decode>
    std::optional<QList<T>> optionalList(const QString& key, Decode decode)
    {
        const std::optional<QJsonArray> elements = optionalArray(key);
        if (!elements) {
            return std::nullopt;
        }
        return listOf<T>(key, *elements, decode);
    }

    bool failed() const { return m_error.has_value(); }
    RestError error() const { return m_error.value_or(RestError()); }

    static RestError missing(const QString& key);
    static RestError mismatch(const QString& key, const QString& expected);

private:
    template <typename T, typename Decode>
    QList<T> listOf(const QString& key, const QJsonArray& elements, Decode decode)
    {
        QList<T> items;
        for (qsizetype index = 0; index < elements.size() && !failed(); ++index) {
            const QJsonValue element = elements.at(index);
            if (!element.isObject()) {
                fail(mismatch(QStringLiteral("%1[%2]").arg(key).arg(index), QStringLiteral("an object")));
                break;
            }
            auto item = decode(element.toObject());
            if (!item) {
                fail(item.error());
                break;
            }
            items.append(std::move(*item));
        }
        return failed() ? QList<T>() : items;
    }

    // The member's value when it is present and not null; records the failure otherwise.
    std::optional<QJsonValue> required(const QString& key);
    qint64 wholeNumber(const QString& key, const QJsonValue& value);
    QStringList strings(const QString& key, const QJsonArray& elements);
    void fail(const RestError& error);

    QJsonObject m_object;
    std::optional<RestError> m_error;
};
