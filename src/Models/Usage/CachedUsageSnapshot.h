#pragma once

#include <QString>

#include <optional>

// The one row of the local cache that keeps the last usage summary, so the figures show at the
// next launch before the server answers. Every row takes the same key.
struct CachedUsageSnapshot
{
    static constexpr auto singletonID = "singleton";

    QString id = QLatin1String(singletonID);
    qint64 wordsUsed = 0;
    qint64 wordsLimit = 0;
    std::optional<qint64> daysUntilReset;
};
