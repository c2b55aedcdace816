#pragma once

#include "Core/Base/Result.h"
#include "Models/API/JsonDecodeError.h"

#include <QJsonValue>
#include <QString>

struct CachedUsageDailyPoint;

// The usage of one calendar day; day is zero-padded "yyyy-MM-dd" text and the day's key
// everywhere, never parsed here.
struct UsageDailyPoint
{
    QString day;
    qint64 words_used = 0;
    qint64 sessions_count = 0;
    qint64 duration_seconds = 0;
    qint64 activity_level = 0;

    static Result<UsageDailyPoint, JsonDecodeError> decode(const QJsonValue& json);
    static UsageDailyPoint fromCached(const CachedUsageDailyPoint& cached);
};
