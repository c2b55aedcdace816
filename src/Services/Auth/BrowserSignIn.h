#pragma once

#include "Services/Auth/AuthConfiguration.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <optional>

class UrlOpener;

// The browser step of the account service's sign-in: one attempt at a time (a PKCE S256 verifier
// and a random state, in memory only), its "/auth" page opened in the default browser, the wait
// for its redirect, and the address offered to be copied into any browser when the browser cannot
// be started or the redirect is late. The account service publishes what it reports and
// exchanges the code it hands over. Main thread only; no log line carries the code, the verifier,
// the state or a redirect URL.
class BrowserSignIn : public QObject
{
    Q_OBJECT

public:
    // The browser is not owned.
    BrowserSignIn(UrlOpener& browser, AuthConfiguration configuration, QObject* parent = nullptr);

    // Starts a new attempt, ending any earlier one.
    void start();
    void cancel();
    // Takes the code of a redirect of the waiting attempt; every other URL is ignored.
    void handleCallback(const QUrl& url);

Q_SIGNALS:
    void awaitingChanged(bool awaiting);
    // The address of the attempt to finish by hand, or none.
    void manualAddressChanged(const std::optional<QUrl>& address);
    // The browser did not open, or the wait ended without a redirect: the sentence for the person.
    void failed(const QString& message);
    // The redirect of the waiting attempt came back; the attempt is over.
    void codeReceived(const QString& code, const QString& verifier);

private:
    std::optional<QUrl> authorizationURL(const QString& challenge, const QString& state) const;
    // A fresh verifier and state; the address that asks for them, or nothing when the issuer
    // address forms none.
    std::optional<QUrl> beginAttempt();
    void endAttempt();
    void timedOut();
    void offerAttemptAddress();
    void handleBrowserVerdict(const QUrl& url, bool opened);
    void browserNotOpened();

    QPointer<UrlOpener> m_browser;
    const AuthConfiguration m_configuration;
    // The attempt waiting for its redirect: both present exactly while a redirect is still
    // acceptable.
    std::optional<QString> m_codeVerifier;
    std::optional<QString> m_state;
    QTimer m_loginTimeout;
    // The address the waiting attempt opened, offered once the redirect is late.
    std::optional<QUrl> m_attemptURL;
    QTimer m_manualAddressDelay;
};
