/*
 * Holds the account's summary and sessions, filled by load() and emptied by clear(); the setters
 * store a value and announce it. A load takes a ticket at its start and compares it after each
 * wait, so a clear() in between makes it stop without applying its answer. The summary also has a
 * copy in the snapshot row, which is read at most once, before m_usage is first used or replaced.
 */
#include "Services/Usage/UsageService.h"

#include "Core/Base/AssignAndEmit.h"
#include "Core/Base/LogCategory.h"
#include "Services/Usage/UsageRequest.h"

#include <QPointer>

KESTRO_LOGGING_CATEGORY(lcUsage, "Usage")

UsageService::UsageService(LocalStore& store, RestClient rest, QObject* parent)
    : UsageProviding(parent), m_rest(std::move(rest)), m_snapshots(store)
{}

void UsageService::seedFromCache() const
{
    if (m_seeded) {
        return;
    }
    // Set before the read, so an empty cache counts as an answer too and is not asked again.
    m_seeded = true;
    if (const auto row = m_snapshots.load()) {
        m_usage = UsageSummary{row->wordsUsed, row->wordsLimit, row->daysUntilReset};
    }
}

std::optional<UsageSummary> UsageService::usage() const
{
    seedFromCache();
    return m_usage;
}

QString UsageService::endpoint(const char* path) const
{
    return m_rest.collectionAddress(QLatin1String(path));
}

QCoro::Task<> UsageService::load(QString token)
{
    QPointer self(this);
    const Generation::Ticket ticket = m_account.current();
    setIsLoading(true);
    setLoadError(std::nullopt);

    const auto summary = co_await UsageRequest::getPayload<UsageSummary>(m_rest, endpoint(kSummaryPath),
                                                                         token, &UsageSummary::decode);
    // isLoading is left alone on this exit: clear() has already reset it, and a load for the next
    // account may have set it again.
    if (!self || !m_account.isCurrent(ticket)) {
        co_return;
    }
    if (summary) {
        setUsage(*summary);
    }

    // Sent even when the summary failed, since finishLoad() judges both results together.
    const auto sessions = co_await UsageRequest::getPayload<QList<UsageSession>>(
        m_rest, endpoint(kSessionsPath), token,
        [](const QJsonValue& value) { return decodeJsonList<UsageSession>(value, &UsageSession::decode); });
    if (!self || !m_account.isCurrent(ticket)) {
        co_return;
    }
    if (sessions) {
        setSessions(*sessions);
    }

    finishLoad(summary.has_value(), sessions.has_value());
    setIsLoading(false);
}

void UsageService::finishLoad(bool summaryLoaded, bool sessionsLoaded)
{
    // If the summary request failed and nobody has read usage() yet, the cached row is still
    // unread; without this call it would be taken for no figures at all.
    seedFromCache();
    if (!m_usage) {
        setLoadError(tr(kLoadErrorText));
        qCCritical(lcUsage, "UsageService: all requests failed");
        return;
    }
    setLoadError(std::nullopt);
    if (!summaryLoaded && !sessionsLoaded) {
        // The figures on screen are the cached ones; the snapshot already holds them.
        qCWarning(lcUsage, "UsageService: all requests failed; keeping the last known figures");
        return;
    }
    qCInfo(lcUsage, "UsageService: loaded — words=%lld/%lld", static_cast<long long>(m_usage->words_used),
           static_cast<long long>(m_usage->words_limit));
    // When only the sessions arrived, m_usage is still the older summary and the row needs no
    // write.
    if (summaryLoaded) {
        persistSnapshot();
    }
}

void UsageService::persistSnapshot()
{
    // Needs a held summary; finishLoad() returns earlier when there is none.
    m_snapshots.save(*m_usage);
}

void UsageService::clear()
{
    // Invalidated first, so loads still waiting find their ticket stale. The row is removed before
    // setUsage(), which would otherwise seed from it if nothing had yet.
    m_account.invalidate();
    m_snapshots.remove();
    setUsage(std::nullopt);
    setSessions({});
    setLoadError(std::nullopt);
    setIsLoading(false);
}

void UsageService::setUsage(std::optional<UsageSummary> usage)
{
    // Seeding must come before the assignment: a first seeding later would overwrite the new value
    // with the cached one.
    seedFromCache();
    assignAndEmit(this, m_usage, std::move(usage), &UsageService::usageChanged);
}

void UsageService::setSessions(QList<UsageSession> sessions)
{
    assignAndEmit(this, m_sessions, std::move(sessions), &UsageService::sessionsChanged);
}

void UsageService::setIsLoading(bool isLoading)
{
    assignAndEmit(this, m_isLoading, isLoading, &UsageService::isLoadingChanged);
}

void UsageService::setLoadError(std::optional<QString> loadError)
{
    assignAndEmit(this, m_loadError, std::move(loadError), &UsageService::loadErrorChanged);
}
