#pragma once

#include "Core/Base/Result.h"
#include "Services/Network/RestError.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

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

    QString string(const QString& key);
    std::optional<QString> optionalString(const QString& key);
    bool boolean(const QString& key);
    qint64 int64(const QString& key);
    QJsonObject object(const QString& key);
    std::optional<QJsonObject> optionalObject(const QString& key);
    QJsonArray array(const QString& key);

    // Each element of the array under key, which must be an object, read by decode (a function
    // from QJsonObject to Result<T, RestError>).
    template <typename T, typename Decode>
    QList<T> list(const QString& key, Decode decode)
    {
        const QJsonArray elements = array(key);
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

    bool failed() const { return m_error.has_value(); }
    RestError error() const { return m_error.value_or(RestError()); }

    static RestError missing(const QString& key);
    static RestError mismatch(const QString& key, const QString& expected);

private:
    // The member's value when it is present and not null; records the failure otherwise.
    std::optional<QJsonValue> required(const QString& key);
    void fail(const RestError& error);

    QJsonObject m_object;
    std::optional<RestError> m_error;
};
