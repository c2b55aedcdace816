#pragma once

#include <QUrl>

#include <optional>

class FakeInstanceBus;
class UserDefaults;

// The user's browser and desktop during a sign-in: it loads the authorisation page (the identity
// peer signs the configured user in at once and redirects), and it launches the redirect the way
// the desktop's scheme handler does, as a second process of the application that forwards the URL
// to the running instance over the instance bus.
class TestBrowser
{
public:
    TestBrowser(FakeInstanceBus& bus, UserDefaults& defaults, QString scheme);

    // The redirect the page answered with, or nothing when it did not redirect.
    std::optional<QUrl> follow(const QUrl& url) const;
    void launch(const QUrl& url) const;
    // follow() and then launch() the redirect; false when there was none.
    bool signIn(const QUrl& authorizationUrl) const;

private:
    FakeInstanceBus& m_bus;
    UserDefaults& m_defaults;
    QString m_scheme;
};
