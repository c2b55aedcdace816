#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class AuthLoginControlling;
class NetworkReachabilityObserving;

// What the sign-in screen shows of the browser sign-in and of the network, and the screen's two
// actions. It keeps no state: every value is read from the two services when asked for. Every
// change either service announces is passed on, one event-loop pass later, as one change of the
// view model (all five properties and changed() are emitted with their current values), so a
// screen that follows only the view model redraws whenever either service changes. Nothing is
// delivered once the view model is gone. Main thread only.
class AuthViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(std::optional<QString> authError READ authError NOTIFY authErrorChanged)
    Q_PROPERTY(bool isAwaitingBrowser READ isAwaitingBrowser NOTIFY isAwaitingBrowserChanged)
    Q_PROPERTY(bool isOffline READ isOffline NOTIFY isOfflineChanged)
    Q_PROPERTY(bool canStartBrowserLogin READ canStartBrowserLogin NOTIFY canStartBrowserLoginChanged)

public:
    // Both services are not owned and must outlive the view model.
    AuthViewModel(AuthLoginControlling& auth, NetworkReachabilityObserving& network,
                  QObject* parent = nullptr);

    bool isLoading() const;
    std::optional<QString> authError() const;
    bool isAwaitingBrowser() const;
    // The address to open by hand when no browser could be opened.
    std::optional<QUrl> manualSignInURL() const;
    bool isOffline() const;
    // Online and not finishing a sign-in; an open browser page does not prevent a new start.
    bool canStartBrowserLogin() const;

    // Passed on to the service as they come: the screen decides when they are offered.
    void startBrowserLogin();
    void cancelLogin();

signals:
    void isLoadingChanged(bool isLoading);
    void authErrorChanged(const std::optional<QString>& authError);
    void isAwaitingBrowserChanged(bool isAwaitingBrowser);
    void isOfflineChanged(bool isOffline);
    void canStartBrowserLoginChanged(bool canStartBrowserLogin);
    // One per change of either service.
    void changed();

private:
    void scheduleChange();
    void publishChange();

    AuthLoginControlling& m_auth;
    NetworkReachabilityObserving& m_network;
};
