/*
 * Turns cached daily points into the grid's levels, streaks, totals and recent counts. load()
 * computes the window of days, applies the cache at once and, when the refresh interval has
 * passed, awaits refreshFromNetwork(), which stores fetched months and applies the cache a second
 * time. Everything shown therefore comes through applyCells(), which sets all the results before
 * it emits changed().
 */
#include "Features/Usage/UsageHeatmapViewModel.h"

#include "Core/Base/AssignAndEmit.h"
#include "Features/Usage/UsageHeatmap.h"
#include "Services/Usage/UsageMonthRefresh.h"

#include <QHash>
#include <QPointer>
#include <QSet>

// Zero-filled lists of full length let a view draw the empty grid and chart before the first load.
UsageHeatmapViewModel::UsageHeatmapViewModel(AccessTokenProvider getToken, LocalStore& store, RestClient rest,
                                             QObject* parent)
    : QObject(parent), m_getToken(std::move(getToken)), m_cache(store), m_client(std::move(rest)),
      m_cells(UsageHeatmap::cellCount, 0), m_last14DaysSessions(kRecentDays, 0)
{}

UsageHeatmapViewModel::Window UsageHeatmapViewModel::windowFor(const QDateTime& now)
{
    Window window;
    window.today = now.toLocalTime().date();
    // QDate counts Monday as 1 and Sunday as 7; the grid's rows start on Sunday.
    window.weekday = window.today.dayOfWeek() % 7 + 1;
    // On a Wednesday weekday is 4, so this steps back 3 days; firstDay is 364 days before that
    // Sunday. The window ends on this week's Saturday and can hold up to six days still to come.
    const QDate sunday = window.today.addDays(-(window.weekday - 1));
    window.firstDay = sunday.addDays(-(UsageHeatmap::weeks - 1) * 7);
    const QDate lastDay = window.firstDay.addDays(UsageHeatmap::cellCount - 1);
    for (int i = 0; i < UsageHeatmap::cellCount; ++i) {
        const QString month = UsageMonthRefresh::monthKey(window.firstDay.addDays(i));
        // The days run in order, so comparing with the last key is enough to list each month once,
        // oldest first.
        if (window.months.isEmpty() || window.months.last() != month) {
            window.months.append(month);
        }
    }
    window.currentMonthKey = UsageMonthRefresh::monthKey(window.today);
    window.minDay = UsageMonthRefresh::dayKey(window.firstDay);
    window.maxDay = UsageMonthRefresh::dayKey(lastDay);
    return window;
}

int UsageHeatmapViewModel::currentStreak(const QList<int>& levels, int index)
{
    int count = 0;
    // The index is capped to the list's end, and a negative one gives 0. Levels 1, 0, 2, 3 with
    // index 3 give 2; a day at level 0 at the index itself gives 0.
    for (int i = std::min(index, int(levels.size()) - 1); i >= 0 && levels[i] > 0; --i) {
        ++count;
    }
    return count;
}

int UsageHeatmapViewModel::longestStreak(const QList<int>& levels)
{
    int run = 0;
    int best = 0;
    for (int level : levels) {
        run = level >= 1 ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

QList<CachedUsageDailyPoint> UsageHeatmapViewModel::fetchCached(const Window& window) const
{
    return m_cache.points(window.minDay, window.maxDay);
}

void UsageHeatmapViewModel::applyCells(const QList<CachedUsageDailyPoint>& points, const Window& window)
{
    QHash<QString, const CachedUsageDailyPoint*> byDay;
    qint64 words = 0;
    qint64 sessions = 0;
    qint64 seconds = 0;
    for (const CachedUsageDailyPoint& point : points) {
        // The first point of a day is the one kept. The hash holds addresses inside `points`, so
        // it must not outlive that list.
        byDay.insert(point.day, byDay.value(point.day, &point));
        words += point.wordsUsed;
        sessions += point.sessionsCount;
        seconds += point.durationSeconds;
    }
    QList<int> cells(UsageHeatmap::cellCount, 0);
    for (int i = 0; i < UsageHeatmap::cellCount; ++i) {
        if (const auto* point = byDay.value(UsageMonthRefresh::dayKey(window.firstDay.addDays(i)))) {
            cells[i] = int(point->activityLevel);
        }
    }
    m_cells = cells;
    m_yearWords = words;
    m_yearSessions = sessions;
    m_yearDurationSeconds = seconds;
    const QDate today = m_now().toLocalTime().date();
    QList<qint64> recent;
    // Counting k down from 13 to 0 puts the oldest day first; a day without a point adds 0, so the
    // list has 14 entries.
    for (int k = kRecentDays - 1; k >= 0; --k) {
        const auto* point = byDay.value(UsageMonthRefresh::dayKey(today.addDays(-k)));
        recent.append(point ? point->sessionsCount : 0);
    }
    m_last14DaysSessions = recent;
    // Today lies in the last column: on a Wednesday the index is 52 × 7 + 3 = 367. Starting there
    // keeps the empty days after today from ending the streak.
    const int todayIndex = (UsageHeatmap::weeks - 1) * UsageHeatmap::rows + (window.weekday - 1);
    m_currentStreakDays = currentStreak(cells, todayIndex);
    m_recordStreakDays = longestStreak(cells);
    Q_EMIT changed();
}

void UsageHeatmapViewModel::setLoading(bool loading)
{
    assignAndEmit(this, m_isLoading, loading, &UsageHeatmapViewModel::changed);
}

QCoro::Task<> UsageHeatmapViewModel::load()
{
    const Window window = windowFor(m_now());
    QList<CachedUsageDailyPoint> cached = fetchCached(window);
    applyCells(cached, window);
    if (m_lastLoadedAt && m_lastLoadedAt->msecsTo(m_now()) < kRefreshIntervalMs) {
        co_return;
    }
    co_await refreshFromNetwork(window, std::move(cached));
}

QCoro::Task<> UsageHeatmapViewModel::refreshFromNetwork(Window window,
                                                        QList<CachedUsageDailyPoint> alreadyCached)
{
    // The object can be destroyed while the coroutine is suspended, so `self` is tested after each
    // co_await before a member is touched.
    QPointer self(this);
    const std::optional<QString> token = co_await m_getToken();
    if (!self || !token || token->isEmpty()) {
        co_return;
    }
    setLoading(true);
    // Set once a token is there and before the fetch: a missing token does not start the interval,
    // while another load during the fetch stops after applying the cache.
    m_lastLoadedAt = m_now();
    QSet<QString> cachedMonths;
    for (const CachedUsageDailyPoint& point : alreadyCached) {
        // The first seven characters of a day key are compared with month keys.
        cachedMonths.insert(point.day.left(7));
    }
    QStringList months = UsageMonthRefresh::monthsToFetch(window.months, window.currentMonthKey, cachedMonths,
                                                          m_cache.completeMonths());
    if (months.isEmpty()) {
        setLoading(false);
        co_return;
    }
    UsageDailyAPIClient client = m_client;
    const UsageMonthRefresh::Answers answers = co_await UsageMonthRefresh::fetch(
        std::move(client), std::move(months), window.currentMonthKey, *token);
    if (!self) {
        co_return;
    }
    // Storing comes first because the figures are read back from the cache, which joins the new
    // months with those already held.
    UsageMonthRefresh::store(answers, m_cache);
    applyCells(fetchCached(window), window);
    setLoading(false);
}
