#include "PreviewSupport/Auth/AuthPreviewAuthStub.h"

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
    m_isLoading = loading;
    emit changed();
}

void AuthPreviewAuthStub::setAuthError(const std::optional<QString>& error)
{
    m_authError = error;
    emit changed();
}

void AuthPreviewAuthStub::setAwaitingBrowser(bool awaiting)
{
    m_isAwaitingBrowser = awaiting;
    emit changed();
}

void AuthPreviewAuthStub::setManualSignInURL(const std::optional<QUrl>& url)
{
    m_manualSignInURL = url;
    emit changed();
}
