#pragma once

#include "PreviewSupport/Auth/AuthPreviewAuthStub.h"
#include "PreviewSupport/Auth/AuthPreviewNetworkStub.h"

#include <memory>

class AuthViewModel;

// What a preview of the sign-in screen needs: the sign-in stand-in, a connected network and the
// sign-in view model over them, made on first use and kept for the life of the holder.
class AuthPreviewDependencies
{
public:
    AuthPreviewDependencies();
    ~AuthPreviewDependencies();

    AuthPreviewAuthStub& auth() { return m_auth; }
    AuthPreviewNetworkStub& network() { return m_network; }
    AuthViewModel& viewModel();

private:
    AuthPreviewAuthStub m_auth;
    AuthPreviewNetworkStub m_network{true};
    std::unique_ptr<AuthViewModel> m_viewModel;
};
