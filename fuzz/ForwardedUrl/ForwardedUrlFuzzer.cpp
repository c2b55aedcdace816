// The text a later process forwards to the running instance (the browser's sign-in redirect comes
// this way). It goes the whole way it goes in the application: the instance channel, the
// delegate's check, the router, and the account service, which waits for the redirect of a
// sign-in it started. A shared-meeting notification always carries the pending token, a sign-in
// callback is always a valid URL of the application's scheme, and no forwarded text ever starts
// the code exchange: it cannot know the state of the sign-in attempt.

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
#include "QuietLogs.h"
#include "Services/Auth/AuthService.h"
#include "Services/Auth/TokenStorage.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

constexpr auto kScheme = "kestro";

void checkNotification(const NotificationCenter::Notification& notification, const AppURLRouter& router)
{
    if (notification.name == QLatin1String(NotificationCenter::openSharedMeeting)) {
        const QString token = notification.object.toString();
        if (token.isEmpty() || router.pendingSharedToken() != token) {
            std::abort();
        }
        return;
    }
    const QUrl url = notification.object.toUrl();
    if (!url.isValid() || url.scheme() != QLatin1String(kScheme)) {
        std::abort();
    }
}

// The first instance of the application, with a sign-in waiting for its redirect.
struct FirstInstance
{
    FirstInstance()
        : defaults(settings.filePath(QStringLiteral("Kestro.conf"))), secrets(keychain),
          storage(secrets, defaults, notifier), router(notifications),
          delegate(channel, router, defaults, QLatin1String(kScheme)),
          auth(storage, opener, notifications,
               AuthConfiguration{QStringLiteral("https://id.invalid/realms/kestro/protocol/openid-connect"),
                                 QStringLiteral("https://api.invalid"), QLatin1String(kScheme)})
    {
        delegate.willFinishLaunching();
        if (delegate.isDuplicate() || later.claim()) {
            std::abort();
        }
        QObject::connect(&notifications, &NotificationCenter::posted, &notifications,
                         [this](const NotificationCenter::Notification& n) { checkNotification(n, router); });
        auth.login();
    }

    QTemporaryDir settings;
    UserDefaults defaults;
    MemorySecretStore keychain;
    CachedSecretStore secrets;
    FakeDesktopNotifier notifier;
    TokenStorage storage;
    FakeUrlOpener opener;
    NotificationCenter notifications;
    FakeInstanceBus bus;
    FakeInstanceChannel channel{bus};
    FakeInstanceChannel later{bus};
    AppURLRouter router;
    AppDelegate delegate;
    AuthService auth;
};

FirstInstance& firstInstance()
{
    static int argc = 1;
    static char name[] = "kestro-fuzz-forwarded-url";
    static char* argv[] = {name, nullptr};
    // Both live as long as the process and are never destroyed: static objects go after Qt's own
    // global ones, and a QCoreApplication destroyed then takes the network module's already
    // destroyed objects with it (a crash at exit with Qt 6.8).
    static auto* application = new QCoreApplication(argc, argv);
    static auto* instance = new FirstInstance;
    static_cast<void>(application);
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (QuietLogs::install(), true);
    (void)quiet;
    FirstInstance& instance = firstInstance();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    instance.later.forwardUrl(text);
    QCoreApplication::sendPostedEvents();
    if (instance.auth.isLoading()) {
        std::abort();
    }
    return 0;
}
