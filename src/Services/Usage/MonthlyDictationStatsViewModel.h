#pragma once

#include "Core/Protocols/AccessTokenProviding.h"
#include "Models/Usage/CachedUsageDailyPoint.h"
#include "Services/Storage/UsageDailyPointCache.h"
#include "Services/Usage/UsageDailyAPIClient.h"

#include <QDateTime>
#include <QObject>

#include <QCoroTask>

#include <optional>

class LocalStore;

// This month's dictation figures from the per-day usage cache: words, minutes, dictations and the
// change of the words against last month. Every load sums what the cache holds first, so the
// figures show at once and offline; then, at most once in 20 s, it fetches this month's days from
// the server (and last month's until it was fetched once after its end) into the cache and sums
// again. Months are those of the local time zone at the time of the load.
// Main thread only.
class MonthlyDictationStatsViewModel : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    static constexpr qint64 kRefreshIntervalMs = 20000;
    static constexpr double kAverageTypingWordsPerMinute = 40;

    struct MonthKeys
    {
        QString current;
        std::optional<QString> previous;
    };

    // `rest` is the application's client, so a token the server refuses is renewed.
    MonthlyDictationStatsViewModel(AccessTokenProvider getToken, LocalStore& store, RestClient rest,
                                   QObject* parent = nullptr);

    qint64 wordsUsed() const { return m_wordsUsed; }
    double dictationMinutes() const { return m_dictationMinutes; }
    qint64 sessionsCount() const { return m_sessionsCount; }
    std::optional<int> wordsChangePercent() const { return m_wordsChangePercent; }
    bool isLoading() const { return m_isLoading; }

    double typingMinutes() const { return double(m_wordsUsed) / kAverageTypingWordsPerMinute; }
    double savedMinutes() const;
    qint64 averageSessionSeconds() const;

    QCoro::Task<> load();

    // "yyyy-MM" of the month `now` falls in and of the month before it, in local time.
    static MonthKeys monthKeys(const QDateTime& now);

    void setClock(Clock clock) { m_now = std::move(clock); }

signals:
    // After every apply of the cached figures and every change of isLoading.
    void changed();

private:
    QList<CachedUsageDailyPoint> fetchCached(const std::optional<QString>& month) const;
    void applyPoints(const QList<CachedUsageDailyPoint>& current,
                     const QList<CachedUsageDailyPoint>& previous);
    QCoro::Task<> refreshFromNetwork(MonthKeys keys);
    void setLoading(bool loading);

    AccessTokenProvider m_getToken;
    UsageDailyPointCache m_cache;
    UsageDailyAPIClient m_client;
    Clock m_now = [] { return QDateTime::currentDateTime(); };
    std::optional<QDateTime> m_lastLoadedAt;

    qint64 m_wordsUsed = 0;
    double m_dictationMinutes = 0;
    qint64 m_sessionsCount = 0;
    std::optional<int> m_wordsChangePercent;
    bool m_isLoading = false;
};
