#include "Models/Usage/UsageDailyPoint.h"

#include "Models/API/JsonFields.h"
#include "Models/Usage/CachedUsageDailyPoint.h"

Result<UsageDailyPoint, JsonDecodeError> UsageDailyPoint::decode(const QJsonValue& json)
{
    const auto object = JsonFields::object(json, QStringLiteral("UsageDailyPoint"));
    if (!object) {
        return makeError(object.error());
    }
    auto day = JsonFields::requiredString(*object, QStringLiteral("day"));
    if (!day) {
        return makeError(day.error());
    }
    UsageDailyPoint point{std::move(*day)};
    const std::pair<const char*, qint64*> figures[] = {
        {"words_used", &point.words_used},
        {"sessions_count", &point.sessions_count},
        {"duration_seconds", &point.duration_seconds},
        {"activity_level", &point.activity_level},
    };
    for (const auto& [key, target] : figures) {
        const auto value = JsonFields::requiredInt64(*object, QLatin1String(key));
        if (!value) {
            return makeError(value.error());
        }
        *target = *value;
    }
    return point;
}

UsageDailyPoint UsageDailyPoint::fromCached(const CachedUsageDailyPoint& cached)
{
    return UsageDailyPoint{cached.day, cached.wordsUsed, cached.sessionsCount, cached.durationSeconds,
                           cached.activityLevel};
}
