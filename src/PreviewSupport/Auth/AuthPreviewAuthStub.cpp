#include "PreviewSupport/Auth/AuthPreviewAuthStub.h"

#include "Core/Base/AssignAndEmit.h"

void AuthPreviewAuthStub::login()
{
    setAuthError(std::nullopt);
    if (m_manualSignInURL) {
        setManualSignInURL(std::nullopt);
    }
    setAwaitingBrowser(true);
}

void AuthPreviewAuthStub::cancelLogin()
{
    setAwaitingBrowser(false);
    if (m_manualSignInURL) {
        setManualSignInURL(std::nullopt);
    }
}

QMetaObject::Connection AuthPreviewAuthStub::observeChanges(const QObject* context,
                                                            std::function<void()> onChange)
{
    return connect(this, &AuthPreviewAuthStub::changed, context, std::move(onChange));
}

void AuthPreviewAuthStub::setLoading(bool loading)
{
    assignAndEmit(this, m_isLoading, loading, &AuthPreviewAuthStub::changed);
}

void AuthPreviewAuthStub::setAuthError(const std::optional<QString>& error)
{
    assignAndEmit(this, m_authError, error, &AuthPreviewAuthStub::changed);
}

void AuthPreviewAuthStub::setAwaitingBrowser(bool awaiting)
{
    assignAndEmit(this, m_isAwaitingBrowser, awaiting, &AuthPreviewAuthStub::changed);
}

void AuthPreviewAuthStub::setManualSignInURL(const std::optional<QUrl>& url)
{
    assignAndEmit(this, m_manualSignInURL, url, &AuthPreviewAuthStub::changed);
}
