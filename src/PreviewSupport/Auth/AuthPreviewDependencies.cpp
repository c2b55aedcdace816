#include "PreviewSupport/Auth/AuthPreviewDependencies.h"

#include "Features/Auth/AuthViewModel.h"

AuthPreviewDependencies::AuthPreviewDependencies() = default;

AuthPreviewDependencies::~AuthPreviewDependencies() = default;

AuthViewModel& AuthPreviewDependencies::viewModel()
{
    if (!m_viewModel) {
        m_viewModel = std::make_unique<AuthViewModel>(m_auth, m_network);
    }
    return *m_viewModel;
}
