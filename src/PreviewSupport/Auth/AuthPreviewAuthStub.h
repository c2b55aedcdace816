#pragma once

#include "Core/Protocols/AuthLoginControlling.h"

#include <QObject>

// A browser sign-in controller for previews: idle at first; login() clears the message and the
// address to open by hand and reports the browser page open, cancelLogin() stops waiting and
// drops the address. The setters put it into any other
// state. Every assignment is announced, as the account service does.
class AuthPreviewAuthStub : public QObject, public AuthLoginControlling
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool isLoading() const override { return m_isLoading; }
    std::optional<QString> authError() const override { return m_authError; }
    bool isAwaitingBrowser() const override { return m_isAwaitingBrowser; }
    std::optional<QUrl> manualSignInURL() const override { return m_manualSignInURL; }

    void login() override;
    void cancelLogin() override;
    QMetaObject::Connection observeChanges(const QObject* context, std::function<void()> onChange) override;

    void setLoading(bool loading);
    void setAuthError(const std::optional<QString>& error);
    void setAwaitingBrowser(bool awaiting);
    void setManualSignInURL(const std::optional<QUrl>& url);

signals:
    void changed();

private:
    bool m_isLoading = false;
    std::optional<QString> m_authError;
    bool m_isAwaitingBrowser = false;
    std::optional<QUrl> m_manualSignInURL;
};
