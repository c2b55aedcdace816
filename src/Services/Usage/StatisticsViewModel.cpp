/*
 * Keeps no copy of the usage figures: each getter asks the usage service anew, so a handler of
 * changed() sees the service's state at that later moment. Dates are worked out from the
 * replaceable clock m_now. A refresh passes the interval check first, then obtains a token, and
 * only then hands over to the service's load().
 */
#include "Services/Usage/StatisticsViewModel.h"

#include "Core/Protocols/AccessTokenProviding.h"
#include "Core/Protocols/UsageProviding.h"
#include "Services/Usage/UsageSessionFormatting.h"

#include <QLocale>
#include <QPointer>

StatisticsViewModel::StatisticsViewModel(UsageProviding& usage, AccessTokenProviding& tokenProvider,
                                         QObject* parent)
    : QObject(parent), m_usage(usage), m_tokenProvider(tokenProvider)
{
    const auto forward = [this] { Q_EMIT changed(); };
    connect(&usage, &UsageProviding::usageChanged, this, forward, Qt::QueuedConnection);
    connect(&usage, &UsageProviding::sessionsChanged, this, forward, Qt::QueuedConnection);
    connect(&usage, &UsageProviding::isLoadingChanged, this, forward, Qt::QueuedConnection);
    connect(&usage, &UsageProviding::loadErrorChanged, this, forward, Qt::QueuedConnection);
}

qint64 StatisticsViewModel::wordsUsed() const
{
    const auto summary = m_usage.usage();
    return summary ? summary->words_used : 0;
}

qint64 StatisticsViewModel::wordsLimit() const
{
    const auto summary = m_usage.usage();
    // A missing summary gives 0, not a negative limit, so isWordsUnlimited() stays false until
    // figures arrive.
    return summary ? summary->words_limit : 0;
}

std::optional<QString> StatisticsViewModel::loadError() const
{
    return m_usage.loadError();
}

int StatisticsViewModel::daysLeft() const
{
    const auto summary = m_usage.usage();
    if (summary && summary->days_until_reset) {
        return int(*summary->days_until_reset);
    }
    return UsageSessionFormatting::daysUntilNextMonthReset(m_now());
}

QString StatisticsViewModel::resetText() const
{
    const QDateTime reset = UsageSessionFormatting::nextMonthStart(m_now());
    if (!reset.isValid()) {
        return {};
    }
    // The interface language's month names (its locale is the default one).
    const QString date = QLocale().toString(reset.date(), QStringLiteral("d MMM yyyy"));
    return tr("Сброс ") + date;
}

QCoro::Task<> StatisticsViewModel::refresh(bool force)
{
    QPointer self(this);
    if (!force && m_lastRefreshedAt) {
        // With the last reload at 12:00:00, a call at 12:00:14 gives 14000 and is skipped; one at
        // 12:00:15 gives 15000 and goes on.
        const qint64 elapsed = m_lastRefreshedAt->msecsTo(m_now());
        if (elapsed < kRefreshIntervalMs) {
            co_return;
        }
    }
    const std::optional<QString> token = co_await m_tokenProvider.validAccessToken();
    // The model may have been destroyed during the wait, so self is tested before a member is
    // touched. Without a token the time is not recorded, and the next call may try at once.
    if (!self || !token) {
        co_return;
    }
    // Recorded before the load, so a load that fails counts against the interval too.
    m_lastRefreshedAt = m_now();
    const QString accessToken = *token;
    co_await m_usage.load(accessToken);
}
