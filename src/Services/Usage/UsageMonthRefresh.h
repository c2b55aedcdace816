#pragma once

#include "Models/Usage/UsageDailyPoint.h"
#include "Services/Usage/UsageDailyAPIClient.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QStringList>

#include <QCoroTask>

class UsageDailyPointCache;

// Which months of the per-day usage the figures ask the server for, and the asking. The current
// month is always asked for; a past month when the cache holds none of its days or when its days
// were last fetched before the month had ended (its last days may be missing). A past month
// answered in full is marked complete in the cache and not asked for again.
class UsageMonthRefresh
{
public:
    UsageMonthRefresh() = delete;

    // "yyyy-MM" and "yyyy-MM-dd" of a calendar date.
    static QString monthKey(const QDate& day);
    static QString dayKey(const QDate& day);

    static QStringList monthsToFetch(const QStringList& months, const QString& currentMonth,
                                     const QSet<QString>& cachedMonths, const QSet<QString>& completeMonths);

    struct Answers
    {
        QList<UsageDailyPoint> points;
        // The past months the server answered: fetched after their end, so complete.
        QStringList completeMonths;
    };

    // Asks for every month at once and gathers the answers; a month whose request fails
    // contributes nothing. Touches no cache, so its caller may go away meanwhile.
    static QCoro::Task<Answers> fetch(UsageDailyAPIClient client, QStringList months, QString currentMonth,
                                      QString token);

    // Writes the gathered days into the cache, then marks the complete months.
    static void store(const Answers& answers, UsageDailyPointCache& cache);
};
