#pragma once

#include "ScriptedResponse.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The answers the in-memory resource peers share: errors as {"error": code}, and the identifier
// an item route names (the path after the collection, as the server decoded it). Also the list
// handling behind them: items held as objects, sent and received as JSON arrays.
class PeerResponses
{
public:
    static ScriptedResponse error(int status, const QString& code);
    static ScriptedResponse notFound() { return error(404, QStringLiteral("not_found")); }
    static ScriptedResponse invalidBody() { return error(400, QStringLiteral("invalid_body")); }
    static ScriptedResponse noContent() { return ScriptedResponse::raw(204, {}, {}); }
    // A 200 answer in the envelope of the meeting and support services: {"data": value}.
    static ScriptedResponse data(const QJsonValue& value);

    static QString itemId(const QString& path, const QString& collection);

    static QList<QJsonObject> objects(const QJsonArray& array);
    static QJsonArray array(const QList<QJsonObject>& objects);
    // The index of the first item whose key holds the value, -1 when none does.
    static qsizetype indexOf(const QList<QJsonObject>& items, const QString& value,
                             const QString& key = QStringLiteral("id"));
    // Removes the item with the identifier: 204, or 404 when there is none.
    static ScriptedResponse remove(QList<QJsonObject>& items, const QString& id);
};
