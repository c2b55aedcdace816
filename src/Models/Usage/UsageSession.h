#pragma once

#include "Core/Base/Result.h"
#include "Models/API/JsonDecodeError.h"

#include <QJsonValue>
#include <QString>

#include <optional>

// One past dictation session as "/api/usage/me/sessions" lists it. created_at is kept as the
// server's text; minutes_consumed may arrive as a number or as a numeric string.
struct UsageSession
{
    QString id;
    QString created_at;
    qint64 duration_seconds = 0;
    double minutes_consumed = 0.0;
    std::optional<QString> language;

    static Result<UsageSession, JsonDecodeError> decode(const QJsonValue& json);
};
