#pragma once

#include "Core/Protocols/UsageProviding.h"

// Usage figures for previews: 3125 words used and 7 days until the reset, no sessions, nothing
// loading and no error. Loading changes nothing; the setters put it into any other state.
class StatisticsPreviewUsageStub : public UsageProviding
{
    Q_OBJECT

public:
    using UsageProviding::UsageProviding;

    std::optional<UsageSummary> usage() const override { return m_usage; }
    QList<UsageSession> sessions() const override { return {}; }
    bool isLoading() const override { return false; }
    std::optional<QString> loadError() const override { return m_loadError; }

    QCoro::Task<> load(QString token) override;

    void setUsage(const std::optional<UsageSummary>& usage);
    void setLoadError(const std::optional<QString>& error);

private:
    std::optional<UsageSummary> m_usage = UsageSummary{3125, 8000, 7};
    std::optional<QString> m_loadError;
};
