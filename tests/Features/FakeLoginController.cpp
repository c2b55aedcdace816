/*
 * Counts the calls to login and cancel, then changes the auth state through setters that store a
 * value and emit changed() straight after, so observers also hear of an unchanged value.
 */
#include "FakeLoginController.h"

void FakeLoginController::login()
{
    ++m_loginCalls;
    // The error goes first, so observers of this emission still see the previous awaiting flag.
    setAuthError(std::nullopt);
    setAwaitingBrowser(true);
}

void FakeLoginController::cancelLogin()
{
    ++m_cancelCalls;
    setAwaitingBrowser(false);
}

QMetaObject::Connection FakeLoginController::observeChanges(const QObject* context,
                                                            std::function<void()> onChange)
{
    return connect(this, &FakeLoginController::changed, context, std::move(onChange));
}

void FakeLoginController::setLoading(bool loading)
{
    m_isLoading = loading;
    emit changed();
}

void FakeLoginController::setAuthError(const std::optional<QString>& error)
{
    m_authError = error;
    emit changed();
}

void FakeLoginController::setAwaitingBrowser(bool awaiting)
{
    m_isAwaitingBrowser = awaiting;
    emit changed();
}
