#pragma once

#include "App/AppDelegate.h"
#include "App/AppURLRouter.h"
#include "Core/NotificationCenter.h"
#include "Platform/CachedSecretStore.h"
#include "Platform/Fake/FakeDesktopNotifier.h"
#include "Platform/Fake/FakeInstanceBus.h"
#include "Platform/Fake/FakeInstanceChannel.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Platform/Fake/MemorySecretStore.h"
#include "Platform/UserDefaults.h"
#include "Services/Auth/AuthService.h"
#include "Services/Auth/TokenStorage.h"
#include "TestBrowser.h"
#include "TestServer.h"

#include <QCoroTask>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

// The account service of a running application instance against the local identity and account
// peers: a first instance that holds the instance bus, routes forwarded URLs and owns the
// service, a secret store in memory, preferences in a temporary file and a test browser.
class AuthServiceFixture : public ::testing::Test
{
protected:
    static constexpr auto kScheme = "kestro";

    void SetUp() override;

    AuthConfiguration configuration() const;
    // The service, created on first use (after the test has set up the peers).
    AuthService& auth();
    // A new service over new stores on the same Secret Service and preferences, as after a
    // restart of the application.
    void restartApplication();

    // Starts a sign-in and completes it in the browser; true once the service is signed in and
    // no longer loading.
    bool signIn();
    // The authorisation URL the service asked the desktop to open last.
    QUrl openedUrl() const;

    // Runs the queued hand-over of forwarded URLs to the service, so that a redirect that was
    // going to start an exchange has started it.
    static void deliverForwardedUrls();

    // Marks the stored access token as expiring in the given number of seconds.
    void setTokenExpiresIn(double seconds);
    std::optional<QString> stored(const char* key) const;
    QString tokenPath() const;
    QString logoutPath() const;

    static bool waitFor(const std::function<bool()>& condition,
                        std::chrono::milliseconds ceiling = std::chrono::seconds(15));

    template <typename T>
    static T await(QCoro::Task<T>&& task)
    {
        return QCoro::waitFor(std::move(task));
    }

    // The application's URL scheme as configured; a test may set it before SetUp runs.
    QString m_scheme = QLatin1String(kScheme);
    TestServer m_server;
    QTemporaryDir m_dir;
    std::unique_ptr<UserDefaults> m_defaults;
    MemorySecretStore m_keychain;
    std::unique_ptr<CachedSecretStore> m_secrets;
    FakeDesktopNotifier m_notifier;
    std::unique_ptr<TokenStorage> m_storage;
    FakeUrlOpener m_opener;
    NotificationCenter m_notifications;
    AppURLRouter m_router{m_notifications};
    FakeInstanceBus m_bus;
    FakeInstanceChannel m_channel{m_bus};
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<TestBrowser> m_browser;
    std::chrono::milliseconds m_loginTimeout = std::chrono::seconds(60);
    std::chrono::milliseconds m_manualAddressDelay = std::chrono::seconds(60);
    std::unique_ptr<AuthService> m_auth;
};
