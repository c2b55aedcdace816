#pragma once

#include "Core/Base/Result.h"
#include "Models/API/JsonDecodeError.h"

#include <QJsonValue>

#include <optional>

// The account's word usage in the current period, as "/api/usage/me" returns it. Field names are
// the wire keys. A negative words_limit means no limit.
struct UsageSummary
{
    qint64 words_used = 0;
    qint64 words_limit = 0;
    std::optional<qint64> days_until_reset;

    static Result<UsageSummary, JsonDecodeError> decode(const QJsonValue& json);
};
