#include "Models/Usage/CachedUsageDailyPoint.h"

#include "Models/Usage/UsageDailyPoint.h"

CachedUsageDailyPoint CachedUsageDailyPoint::fromPoint(const UsageDailyPoint& point)
{
    CachedUsageDailyPoint row{point.day};
    row.apply(point);
    return row;
}

void CachedUsageDailyPoint::apply(const UsageDailyPoint& point)
{
    wordsUsed = point.words_used;
    sessionsCount = point.sessions_count;
    durationSeconds = point.duration_seconds;
    activityLevel = point.activity_level;
}
