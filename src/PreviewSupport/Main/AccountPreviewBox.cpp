/*
 * Creates the account view model over the box's own stubs on the first viewModel() call and hands
 * out that same object afterwards.
 */
#include "PreviewSupport/Main/AccountPreviewBox.h"

#include "Features/Account/AccountViewModel.h"

AccountPreviewBox::AccountPreviewBox(QString authIssuerURL) : m_authIssuerURL(std::move(authIssuerURL)) {}

// Defined here, where AccountViewModel is a complete type; the header only declares it, and
// unique_ptr cannot delete an incomplete type.
AccountPreviewBox::~AccountPreviewBox() = default;

AccountViewModel& AccountPreviewBox::viewModel()
{
    if (!m_viewModel) {
        m_viewModel = std::make_unique<AccountViewModel>(m_auth, m_usage, m_authIssuerURL);
    }
    return *m_viewModel;
}
