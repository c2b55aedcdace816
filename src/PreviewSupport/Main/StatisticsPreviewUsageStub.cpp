#include "PreviewSupport/Main/StatisticsPreviewUsageStub.h"

QCoro::Task<> StatisticsPreviewUsageStub::load(QString)
{
    co_return;
}

void StatisticsPreviewUsageStub::setUsage(const std::optional<UsageSummary>& usage)
{
    m_usage = usage;
    Q_EMIT usageChanged(usage);
}

void StatisticsPreviewUsageStub::setLoadError(const std::optional<QString>& error)
{
    m_loadError = error;
    Q_EMIT loadErrorChanged(error);
}
