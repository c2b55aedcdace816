/*
 * Reads the sign-in service and the network on demand and turns their announcements into signals
 * for the screen. A change of either calls scheduleChange(), which queues publishChange() on the
 * event loop. The values are read there, so receivers get the state at delivery, not the one at
 * the announcement.
 */
#include "Features/Auth/AuthViewModel.h"

#include "Core/Protocols/AuthLoginControlling.h"
#include "Services/Network/NetworkReachabilityObserving.h"

AuthViewModel::AuthViewModel(AuthLoginControlling& auth, NetworkReachabilityObserving& network,
                             QObject* parent)
    : QObject(parent), m_auth(auth), m_network(network)
{
    m_auth.observeChanges(this, [this] { scheduleChange(); });
    connect(&m_network, &NetworkReachabilityObserving::isConnectedChanged, this,
            &AuthViewModel::scheduleChange);
}

bool AuthViewModel::isLoading() const
{
    return m_auth.isLoading();
}

std::optional<QString> AuthViewModel::authError() const
{
    return m_auth.authError();
}

bool AuthViewModel::isAwaitingBrowser() const
{
    return m_auth.isAwaitingBrowser();
}

std::optional<QUrl> AuthViewModel::manualSignInURL() const
{
    return m_auth.manualSignInURL();
}

bool AuthViewModel::isOffline() const
{
    return !m_network.isConnected();
}

// Being offline decides first: an idle service still gives false without a network.
bool AuthViewModel::canStartBrowserLogin() const
{
    if (!m_network.isConnected()) {
        return false;
    }
    return !m_auth.isLoading();
}

void AuthViewModel::startBrowserLogin()
{
    m_auth.login();
}

void AuthViewModel::cancelLogin()
{
    m_auth.cancelLogin();
}

void AuthViewModel::scheduleChange()
{
    // Never from inside the service's own notification: the service may still be in the middle
    // of assigning its values.
    QMetaObject::invokeMethod(this, &AuthViewModel::publishChange, Qt::QueuedConnection);
}

// Queued calls are not merged: two announcements in a row give two rounds, both with the values
// current by then. changed() goes last, after the signals of the single properties.
void AuthViewModel::publishChange()
{
    emit isLoadingChanged(isLoading());
    emit authErrorChanged(authError());
    emit isAwaitingBrowserChanged(isAwaitingBrowser());
    emit isOfflineChanged(isOffline());
    emit canStartBrowserLoginChanged(canStartBrowserLogin());
    emit changed();
}
