#pragma once

#include "Core/Protocols/AccessTokenProviding.h"
#include "Models/Usage/CachedUsageDailyPoint.h"
#include "Services/Storage/UsageDailyPointCache.h"
#include "Services/Usage/UsageDailyAPIClient.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

class LocalStore;

// The activity of the 53 weeks up to and including this one: a level per day for the grid, the
// current and the record streak of active days, the totals over those weeks and the dictations of
// the last 14 days. Every load applies what the per-day cache holds first; then, at most once in
// 120 s, it fetches this month and the months the cache lacks, writes them into the cache and
// applies again. Days and weeks are those of the local time zone at the time of the load, and
// day arithmetic counts calendar days. Main thread only.
class UsageHeatmapViewModel : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    static constexpr qint64 kRefreshIntervalMs = 120000;
    static constexpr int kRecentDays = 14;

    // The 371 days of the grid, computed anew by every load.
    struct Window
    {
        QDate firstDay;
        QDate today;
        // 1 Sunday … 7 Saturday.
        int weekday = 1;
        QStringList months;
        QString currentMonthKey;
        QString minDay;
        QString maxDay;
    };

    // `rest` is the application's client, so a token the server refuses is renewed.
    UsageHeatmapViewModel(AccessTokenProvider getToken, LocalStore& store, RestClient rest,
                          QObject* parent = nullptr);

    // Column-major by week (index = week × 7 + weekday, week 0 the oldest, row 0 Sunday).
    const QList<int>& cells() const { return m_cells; }
    int currentStreakDays() const { return m_currentStreakDays; }
    int recordStreakDays() const { return m_recordStreakDays; }
    qint64 yearWords() const { return m_yearWords; }
    qint64 yearSessions() const { return m_yearSessions; }
    qint64 yearDurationSeconds() const { return m_yearDurationSeconds; }
    // Oldest first, today last.
    const QList<qint64>& last14DaysSessions() const { return m_last14DaysSessions; }
    bool isLoading() const { return m_isLoading; }

    QCoro::Task<> load();

    static Window windowFor(const QDateTime& now);
    // Active days (level above 0) in a row ending at `index`, counted backwards.
    static int currentStreak(const QList<int>& levels, int index);
    static int longestStreak(const QList<int>& levels);

    void setClock(Clock clock) { m_now = std::move(clock); }

signals:
    // After every apply and every change of isLoading.
    void changed();

private:
    QList<CachedUsageDailyPoint> fetchCached(const Window& window) const;
    void applyCells(const QList<CachedUsageDailyPoint>& points, const Window& window);
    QCoro::Task<> refreshFromNetwork(Window window, QList<CachedUsageDailyPoint> alreadyCached);
    void setLoading(bool loading);

    AccessTokenProvider m_getToken;
    UsageDailyPointCache m_cache;
    UsageDailyAPIClient m_client;
    Clock m_now = [] { return QDateTime::currentDateTime(); };
    std::optional<QDateTime> m_lastLoadedAt;

    QList<int> m_cells;
    int m_currentStreakDays = 0;
    int m_recordStreakDays = 0;
    qint64 m_yearWords = 0;
    qint64 m_yearSessions = 0;
    qint64 m_yearDurationSeconds = 0;
    QList<qint64> m_last14DaysSessions;
    bool m_isLoading = false;
};
