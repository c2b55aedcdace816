/*
 * Stores the usage summary and load error, passing each new value through assignAndEmit with its
 * own change signal.
 */
#include "PreviewSupport/Main/StatisticsPreviewUsageStub.h"

#include "Core/Base/AssignAndEmit.h"

QCoro::Task<> StatisticsPreviewUsageStub::load(QString)
{
    // This statement is what makes the empty body a coroutine.
    co_return;
}

void StatisticsPreviewUsageStub::setUsage(const std::optional<UsageSummary>& usage)
{
    assignAndEmit(this, m_usage, usage, &StatisticsPreviewUsageStub::usageChanged);
}

void StatisticsPreviewUsageStub::setLoadError(const std::optional<QString>& error)
{
    assignAndEmit(this, m_loadError, error, &StatisticsPreviewUsageStub::loadErrorChanged);
}
