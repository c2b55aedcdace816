#pragma once

#include "PreviewSupport/Main/StatisticsPreviewTokenStub.h"
#include "PreviewSupport/Main/StatisticsPreviewUsageStub.h"

#include <memory>

class StatisticsViewModel;

// What a preview of the statistics needs: the sample usage, the placeholder token and the
// statistics view model over them, made on first use and kept for the life of the box.
class StatisticsPreviewBox
{
public:
    StatisticsPreviewBox();
    ~StatisticsPreviewBox();

    StatisticsPreviewUsageStub& usage() { return m_usage; }
    StatisticsPreviewTokenStub& tokens() { return m_tokens; }
    StatisticsViewModel& viewModel();

private:
    StatisticsPreviewUsageStub m_usage;
    StatisticsPreviewTokenStub m_tokens;
    std::unique_ptr<StatisticsViewModel> m_viewModel;
};
