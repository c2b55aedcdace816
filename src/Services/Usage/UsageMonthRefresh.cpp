/*
 * Chooses the months to ask for, runs their requests together and writes the answers to the cache,
 * in the order monthsToFetch(), fetch(), store(). Months are compared as "yyyy-MM" text, whose
 * fixed width makes text order calendar order.
 */
#include "Services/Usage/UsageMonthRefresh.h"

#include "Services/Storage/UsageDailyPointCache.h"

#include <vector>

QString UsageMonthRefresh::monthKey(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM"));
}

QString UsageMonthRefresh::dayKey(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QStringList UsageMonthRefresh::monthsToFetch(const QStringList& months, const QString& currentMonth,
                                             const QSet<QString>& cachedMonths,
                                             const QSet<QString>& completeMonths)
{
    QStringList wanted;
    for (const QString& month : months) {
        const bool past = month < currentMonth;
        // With current month 2025-03, cached 2025-01 and 2025-02, and only 2025-01 complete,
        // asking about all three gives 2025-02 and 2025-03.
        if (month == currentMonth || !cachedMonths.contains(month) ||
            (past && !completeMonths.contains(month))) {
            wanted.append(month);
        }
    }
    return wanted;
}

QCoro::Task<UsageMonthRefresh::Answers>
UsageMonthRefresh::fetch(UsageDailyAPIClient client, QStringList months, QString currentMonth, QString token)
{
    std::vector<QCoro::Task<Result<QList<UsageDailyPoint>, UsageDailyAPIError>>> requests;
    requests.reserve(std::size_t(months.size()));
    for (const QString& month : months) {
        // A QCoro task starts running when it is called, so the requests are already under way
        // when the loop below awaits the first.
        requests.push_back(client.daily(month, token));
    }
    Answers answers;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const auto answer = co_await std::move(requests[i]);
        if (!answer) {
            continue;
        }
        answers.points.append(*answer);
        const QString& month = months[qsizetype(i)];
        if (month < currentMonth) {
            answers.completeMonths.append(month);
        }
    }
    co_return answers;
}

void UsageMonthRefresh::store(const Answers& answers, UsageDailyPointCache& cache)
{
    // Days go in before the marks: a mark without its days would stop a partly cached past month
    // from being asked for again.
    cache.upsertDailyPoints(answers.points);
    cache.markMonthsComplete(answers.completeMonths);
}
