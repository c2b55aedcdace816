/*
 * Creates the statistics view model on request over the box's own usage and token stubs.
 */
#include "PreviewSupport/Main/StatisticsPreviewBox.h"

#include "Services/Usage/StatisticsViewModel.h"

StatisticsPreviewBox::StatisticsPreviewBox() = default;

// Defined here because deleting through the unique_ptr needs the complete StatisticsViewModel
// type.
StatisticsPreviewBox::~StatisticsPreviewBox() = default;

StatisticsViewModel& StatisticsPreviewBox::viewModel()
{
    if (!m_viewModel) {
        m_viewModel = std::make_unique<StatisticsViewModel>(m_usage, m_tokens);
    }
    return *m_viewModel;
}
