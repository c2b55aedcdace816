#pragma once

#include "Core/Base/Generation.h"
#include "Core/Protocols/UsageProviding.h"
#include "Services/Network/RestClient.h"
#include "Services/Storage/UsageSnapshotCache.h"

class LocalStore;

// The signed-in account's usage summary and latest sessions for the screens. The summary is
// seeded from the cache's snapshot row, so the figures show at once after a restart, and every
// successful summary request updates that row. The row is read when the summary is first asked
// for or changed, so a start that shows no figures (the sign-in screen) never opens the cache. Sessions are
// not kept across launches.
//
// A load sends the summary request, then the sessions request; a failed request keeps that
// figure as it was. loadError is set only when no summary is held at all. Main thread only.
class UsageService : public UsageProviding
{
    Q_OBJECT

public:
    static constexpr auto kSummaryPath = "/api/usage/me";
    static constexpr auto kSessionsPath = "/api/usage/me/sessions?page=1&page_size=5";
    static constexpr auto kLoadErrorText = QT_TRANSLATE_NOOP("UsageService", "Не удалось загрузить данные");

    UsageService(LocalStore& store, RestClient rest, QObject* parent = nullptr);

    std::optional<UsageSummary> usage() const override;
    QList<UsageSession> sessions() const override { return m_sessions; }
    bool isLoading() const override { return m_isLoading; }
    std::optional<QString> loadError() const override { return m_loadError; }

    QCoro::Task<> load(QString token) override;

    // For sign-out: forgets the figures in memory and in the cache, and drops the answers of
    // loads still running, so the next account never sees this one's figures.
    void clear();

private:
    void seedFromCache() const;
    void finishLoad(bool summaryLoaded, bool sessionsLoaded);
    void persistSnapshot();
    QString endpoint(const char* path) const;

    void setUsage(std::optional<UsageSummary> usage);
    void setSessions(QList<UsageSession> sessions);
    void setIsLoading(bool isLoading);
    void setLoadError(std::optional<QString> loadError);

    RestClient m_rest;
    UsageSnapshotCache m_snapshots;
    // Invalidated by clear() only: overlapping loads of one account each apply their answers.
    Generation m_account;

    mutable bool m_seeded = false;
    mutable std::optional<UsageSummary> m_usage;
    QList<UsageSession> m_sessions;
    bool m_isLoading = false;
    std::optional<QString> m_loadError;
};
