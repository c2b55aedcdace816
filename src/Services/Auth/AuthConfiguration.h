#pragma once

#include <QString>

#include <chrono>

// Where the account service finds its servers and how long it waits for the browser. The
// application takes the addresses from its environment; tests point them at a local peer.
struct AuthConfiguration
{
    QString issuerURL;      // OpenID Connect issuer base: "/auth", "/token" and "/logout" follow it
    QString apiBaseURL;     // the application server's REST base
    QString redirectScheme; // the application's own URL scheme
    std::chrono::milliseconds loginTimeout = std::chrono::seconds(60);
    // How long the page opened in the browser has to send its redirect back before its address
    // is offered to be copied: a desktop opener may report success and show nothing.
    std::chrono::milliseconds manualAddressDelay = std::chrono::seconds(4);
    // A preview host restores no stored session and does not listen for the sign-in redirect.
    bool previewHostMode = false;

    QString redirectURI() const { return redirectScheme + QStringLiteral("://oauth/callback"); }
};
