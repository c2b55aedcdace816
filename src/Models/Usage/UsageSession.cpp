#include "Models/Usage/UsageSession.h"

#include "Models/API/FlexDouble.h"
#include "Models/API/JsonFields.h"

Result<UsageSession, JsonDecodeError> UsageSession::decode(const QJsonValue& json)
{
    const auto object = JsonFields::object(json, QStringLiteral("UsageSession"));
    if (!object) {
        return makeError(object.error());
    }
    auto id = JsonFields::requiredString(*object, QStringLiteral("id"));
    if (!id) {
        return makeError(id.error());
    }
    auto createdAt = JsonFields::requiredString(*object, QStringLiteral("created_at"));
    if (!createdAt) {
        return makeError(createdAt.error());
    }
    const auto duration = JsonFields::requiredInt64(*object, QStringLiteral("duration_seconds"));
    if (!duration) {
        return makeError(duration.error());
    }
    auto language = JsonFields::optionalString(*object, QStringLiteral("language"));
    if (!language) {
        return makeError(language.error());
    }
    const QString minutesKey = QStringLiteral("minutes_consumed");
    if (!object->contains(minutesKey)) {
        return makeError(JsonFields::missing(minutesKey));
    }
    const auto minutes = FlexDouble::decode(object->value(minutesKey));
    if (!minutes) {
        return makeError(minutes.error());
    }
    return UsageSession{std::move(*id), std::move(*createdAt), *duration, minutes->value,
                        std::move(*language)};
}
