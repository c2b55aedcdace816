#pragma once

#include "PreviewSupport/Main/AccountPreviewAuthStub.h"
#include "PreviewSupport/Main/StatisticsPreviewUsageStub.h"

#include <memory>

class AccountViewModel;

// What a preview of the account sheet needs: the sample profile, the sample usage and the
// account view model over them, made on first use and kept for the life of the box.
class AccountPreviewBox
{
public:
    // The account page lives under authIssuerURL.
    explicit AccountPreviewBox(QString authIssuerURL);
    ~AccountPreviewBox();

    AccountPreviewAuthStub& auth() { return m_auth; }
    StatisticsPreviewUsageStub& usage() { return m_usage; }
    AccountViewModel& viewModel();

private:
    QString m_authIssuerURL;
    AccountPreviewAuthStub m_auth;
    StatisticsPreviewUsageStub m_usage;
    std::unique_ptr<AccountViewModel> m_viewModel;
};
