#include "PeerResponses.h"

#include <QJsonObject>

ScriptedResponse PeerResponses::error(int status, const QString& code)
{
    return ScriptedResponse::json(status, QJsonObject{{QStringLiteral("error"), code}});
}

QString PeerResponses::itemId(const QString& path, const QString& collection)
{
    return path.mid(collection.size() + 1);
}
