#pragma once

#include "Core/Protocols/AuthLoginControlling.h"

#include <QObject>

// A browser sign-in controller that behaves like the account service as the screen sees it:
// login() clears the message and opens the browser page, cancelLogin() stops waiting and keeps
// the message. Tests drive the rest (busy, message, browser closed) through the setters. Every
// assignment is announced, as the service does.
class FakeLoginController : public QObject, public AuthLoginControlling
{
    Q_OBJECT

public:
    bool isLoading() const override { return m_isLoading; }
    std::optional<QString> authError() const override { return m_authError; }
    bool isAwaitingBrowser() const override { return m_isAwaitingBrowser; }

    void login() override;
    void cancelLogin() override;
    QMetaObject::Connection observeChanges(const QObject* context, std::function<void()> onChange) override;

    void setLoading(bool loading);
    void setAuthError(const std::optional<QString>& error);
    void setAwaitingBrowser(bool awaiting);

    int loginCalls() const { return m_loginCalls; }
    int cancelCalls() const { return m_cancelCalls; }

signals:
    void changed();

private:
    bool m_isLoading = false;
    std::optional<QString> m_authError;
    bool m_isAwaitingBrowser = false;
    int m_loginCalls = 0;
    int m_cancelCalls = 0;
};
