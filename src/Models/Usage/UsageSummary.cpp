#include "Models/Usage/UsageSummary.h"

#include "Models/API/JsonFields.h"

Result<UsageSummary, JsonDecodeError> UsageSummary::decode(const QJsonValue& json)
{
    const auto object = JsonFields::object(json, QStringLiteral("UsageSummary"));
    if (!object) {
        return makeError(object.error());
    }
    const auto wordsUsed = JsonFields::requiredInt64(*object, QStringLiteral("words_used"));
    if (!wordsUsed) {
        return makeError(wordsUsed.error());
    }
    const auto wordsLimit = JsonFields::requiredInt64(*object, QStringLiteral("words_limit"));
    if (!wordsLimit) {
        return makeError(wordsLimit.error());
    }
    const auto daysUntilReset = JsonFields::optionalInt64(*object, QStringLiteral("days_until_reset"));
    if (!daysUntilReset) {
        return makeError(daysUntilReset.error());
    }
    return UsageSummary{*wordsUsed, *wordsLimit, *daysUntilReset};
}
