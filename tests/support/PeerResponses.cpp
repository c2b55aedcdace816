/*
 * Builds the peers' JSON answers and finds, converts and removes their stored items.
 */
#include "PeerResponses.h"

ScriptedResponse PeerResponses::error(int status, const QString& code)
{
    return ScriptedResponse::json(status, QJsonObject{{QStringLiteral("error"), code}});
}

ScriptedResponse PeerResponses::data(const QJsonValue& value)
{
    return ScriptedResponse::json(200, QJsonObject{{QStringLiteral("data"), value}});
}

QString PeerResponses::itemId(const QString& path, const QString& collection)
{
    // The extra 1 skips the slash: "/items/42" with collection "/items" gives "42". The caller
    // must have matched the collection already.
    return path.mid(collection.size() + 1);
}

QList<QJsonObject> PeerResponses::objects(const QJsonArray& array)
{
    QList<QJsonObject> result;
    for (const QJsonValue& value : array) {
        // A value that is not an object becomes an empty one, so positions stay the same.
        result.append(value.toObject());
    }
    return result;
}

QJsonArray PeerResponses::array(const QList<QJsonObject>& objects)
{
    QJsonArray result;
    for (const QJsonObject& object : objects) {
        result.append(object);
    }
    return result;
}

qsizetype PeerResponses::indexOf(const QList<QJsonObject>& items, const QString& value, const QString& key)
{
    for (qsizetype index = 0; index < items.size(); ++index) {
        // A missing key reads as an empty string, so searching for "" finds the first item without
        // it.
        if (items.at(index).value(key).toString() == value) {
            return index;
        }
    }
    return -1;
}

ScriptedResponse PeerResponses::remove(QList<QJsonObject>& items, const QString& id)
{
    const qsizetype index = indexOf(items, id);
    if (index < 0) {
        return notFound();
    }
    items.removeAt(index);
    return noContent();
}
