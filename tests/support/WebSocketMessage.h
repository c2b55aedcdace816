#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// One WebSocket frame as the test peer received it.
struct WebSocketMessage
{
    QByteArray payload;
    bool binary = false;

    QString text() const;
    // The payload as a JSON object, or nothing when it is not one.
    std::optional<QJsonObject> jsonObject() const;
};
