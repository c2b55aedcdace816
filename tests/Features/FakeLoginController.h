#pragma once

#include "PreviewSupport/Auth/AuthPreviewAuthStub.h"

// The previews' sign-in controller, counting the screen's calls: login() clears the message and
// opens the browser page, cancelLogin() stops waiting and keeps the message.
class FakeLoginController : public AuthPreviewAuthStub
{
    Q_OBJECT

public:
    void login() override
    {
        ++m_loginCalls;
        AuthPreviewAuthStub::login();
    }
    void cancelLogin() override
    {
        ++m_cancelCalls;
        AuthPreviewAuthStub::cancelLogin();
    }

    int loginCalls() const { return m_loginCalls; }
    int cancelCalls() const { return m_cancelCalls; }

private:
    int m_loginCalls = 0;
    int m_cancelCalls = 0;
};
