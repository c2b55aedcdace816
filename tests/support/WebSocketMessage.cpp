/*
 * Reads the stored bytes as UTF-8 text or as JSON, where invalid JSON and a top-level array both
 * yield nothing.
 */
#include "WebSocketMessage.h"

#include <QJsonDocument>

QString WebSocketMessage::text() const
{
    return QString::fromUtf8(payload);
}

std::optional<QJsonObject> WebSocketMessage::jsonObject() const
{
    const QJsonDocument document = QJsonDocument::fromJson(payload);
    if (!document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}
