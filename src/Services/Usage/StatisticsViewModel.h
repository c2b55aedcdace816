#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

class AccessTokenProviding;
class UsageProviding;

// The account's usage counter for the screens: the usage service's figures and load error, the
// days until the counter resets and the reset date. A reload asks the service again with a fresh
// access token, at most once in 15 s unless forced. Every change of the service is passed on as
// changed(), on a later turn of the event loop. Main thread only.
class StatisticsViewModel : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    static constexpr qint64 kRefreshIntervalMs = 15000;

    StatisticsViewModel(UsageProviding& usage, AccessTokenProviding& tokenProvider,
                        QObject* parent = nullptr);

    qint64 wordsUsed() const;
    qint64 wordsLimit() const;
    bool isWordsUnlimited() const { return wordsLimit() < 0; }
    std::optional<QString> loadError() const;
    // The server's count when it sent one, else the days until the first of next month.
    int daysLeft() const;
    // "Сброс " and the first day of next month ("1 янв. 2027"); empty when it cannot be formed.
    QString resetText() const;

    // Skipped when the last reload that got a token started less than 15 s ago (or in the future).
    QCoro::Task<> refresh(bool force = false);

    // For tests: where "now" comes from.
    void setClock(Clock clock) { m_now = std::move(clock); }

signals:
    void changed();

private:
    UsageProviding& m_usage;
    AccessTokenProviding& m_tokenProvider;
    std::optional<QDateTime> m_lastRefreshedAt;
    Clock m_now = [] { return QDateTime::currentDateTime(); };
};
