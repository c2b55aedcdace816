/*
 * Sums the daily usage points of the current and the previous month into words, dictation minutes,
 * sessions and the change in words. load() first shows what the cache holds; once the refresh
 * interval has passed, refreshFromNetwork() fetches months, stores the answers and sums from the
 * cache again. Network answers reach the figures only through the cache.
 */
#include "Services/Usage/MonthlyDictationStatsViewModel.h"

#include "Core/Base/AssignAndEmit.h"
#include "Services/Usage/UsageMonthRefresh.h"

#include <QPointer>

#include <cmath>

MonthlyDictationStatsViewModel::MonthlyDictationStatsViewModel(AccessTokenProvider getToken,
                                                               LocalStore& store, RestClient rest,
                                                               QObject* parent)
    : QObject(parent), m_getToken(std::move(getToken)), m_cache(store), m_client(std::move(rest))
{}

// Stops at zero when dictating took longer than the estimated typing.
double MonthlyDictationStatsViewModel::savedMinutes() const
{
    return std::max(0.0, typingMinutes() - m_dictationMinutes);
}

qint64 MonthlyDictationStatsViewModel::averageSessionSeconds() const
{
    // Avoids dividing by zero. With 12.5 minutes in 4 sessions the result is 750 / 4 = 187.5,
    // rounded to 188.
    if (m_sessionsCount < 1) {
        return 0;
    }
    return qint64(std::round(m_dictationMinutes * 60 / double(m_sessionsCount)));
}

MonthlyDictationStatsViewModel::MonthKeys MonthlyDictationStatsViewModel::monthKeys(const QDateTime& now)
{
    const QDate today = now.toLocalTime().date();
    // addMonths() shortens the day where needed, so 31 March gives the last day of February and
    // not a day in March.
    const QDate previous = today.addMonths(-1);
    MonthKeys keys{UsageMonthRefresh::monthKey(today), std::nullopt};
    if (previous.isValid()) {
        keys.previous = UsageMonthRefresh::monthKey(previous);
    }
    return keys;
}

QList<CachedUsageDailyPoint>
MonthlyDictationStatsViewModel::fetchCached(const std::optional<QString>& month) const
{
    if (!month) {
        return {};
    }
    // The upper bound is day 31 whatever the month's length, so it need not be a real date, as in
    // April.
    return m_cache.points(*month + QStringLiteral("-01"), *month + QStringLiteral("-31"));
}

void MonthlyDictationStatsViewModel::applyPoints(const QList<CachedUsageDailyPoint>& current,
                                                 const QList<CachedUsageDailyPoint>& previous)
{
    qint64 words = 0;
    qint64 seconds = 0;
    qint64 sessions = 0;
    for (const CachedUsageDailyPoint& point : current) {
        words += point.wordsUsed;
        seconds += point.durationSeconds;
        sessions += point.sessionsCount;
    }
    qint64 previousWords = 0;
    for (const CachedUsageDailyPoint& point : previous) {
        previousWords += point.wordsUsed;
    }
    m_wordsUsed = words;
    m_dictationMinutes = double(seconds) / 60.0;
    m_sessionsCount = sessions;
    // Without words in the previous month there is no base for a percentage, so the change has no
    // value instead of 0. Otherwise 150 words after 120 give 25, and 90 after 120 give -25.
    if (previousWords < 1) {
        m_wordsChangePercent.reset();
    } else {
        const double percent = double(words - previousWords) / double(previousWords) * 100.0;
        m_wordsChangePercent = int(std::round(percent));
    }
    Q_EMIT changed();
}

void MonthlyDictationStatsViewModel::setLoading(bool loading)
{
    assignAndEmit(this, m_isLoading, loading, &MonthlyDictationStatsViewModel::changed);
}

QCoro::Task<> MonthlyDictationStatsViewModel::load()
{
    const MonthKeys keys = monthKeys(m_now());
    applyPoints(fetchCached(keys.current), fetchCached(keys.previous));
    // The interval counts from the start of the last refresh that had a token; inside it the
    // cached figures stand.
    if (m_lastLoadedAt && m_lastLoadedAt->msecsTo(m_now()) < kRefreshIntervalMs) {
        co_return;
    }
    co_await refreshFromNetwork(keys);
}

QCoro::Task<> MonthlyDictationStatsViewModel::refreshFromNetwork(MonthKeys keys)
{
    QPointer self(this);
    const std::optional<QString> token = co_await m_getToken();
    // Leaving before m_lastLoadedAt is set lets the next load() ask for a token again without
    // waiting out the interval.
    if (!self || !token || token->isEmpty()) {
        co_return;
    }
    setLoading(true);
    m_lastLoadedAt = m_now();
    QStringList months{keys.current};
    if (keys.previous) {
        QSet<QString> cachedMonths;
        if (!fetchCached(keys.previous).isEmpty()) {
            cachedMonths.insert(*keys.previous);
        }
        // The choice of months depends on whether the cache has any points for the previous month
        // and on which months it lists as complete.
        months = UsageMonthRefresh::monthsToFetch({*keys.previous, keys.current}, keys.current, cachedMonths,
                                                  m_cache.completeMonths());
    }
    // The request gets its own copy of the client, since this object and m_client may be destroyed
    // during the await.
    UsageDailyAPIClient client = m_client;
    const UsageMonthRefresh::Answers answers =
        co_await UsageMonthRefresh::fetch(std::move(client), std::move(months), keys.current, *token);
    if (!self) {
        co_return;
    }
    // Storing comes first because the figures below are read back from the cache.
    UsageMonthRefresh::store(answers, m_cache);
    applyPoints(fetchCached(keys.current), fetchCached(keys.previous));
    setLoading(false);
}
