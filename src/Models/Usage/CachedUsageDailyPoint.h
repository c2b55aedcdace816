#pragma once

#include <QString>

struct UsageDailyPoint;

// A row of the local cache's daily usage table, keyed by day.
struct CachedUsageDailyPoint
{
    QString day;
    qint64 wordsUsed = 0;
    qint64 sessionsCount = 0;
    qint64 durationSeconds = 0;
    qint64 activityLevel = 0;

    static CachedUsageDailyPoint fromPoint(const UsageDailyPoint& point);

    // Takes the four figures of a point already matched to this row by day; day stays.
    void apply(const UsageDailyPoint& point);
};
