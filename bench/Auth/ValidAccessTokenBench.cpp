/*
 * Times AuthService::validAccessToken() while the stored token is far from its expiry. The tokens
 * and the expiry are saved before the loop through the same TokenStorage the service is given,
 * over a memory store behind the cache, so the loop holds the lookup alone.
 */
#include "Core/NotificationCenter.h"
#include "Platform/CachedSecretStore.h"
#include "Platform/Fake/FakeDesktopNotifier.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Platform/Fake/MemorySecretStore.h"
#include "Platform/UserDefaults.h"
#include "Services/Auth/AuthService.h"
#include "Services/Auth/TokenExpiry.h"
#include "Services/Auth/TokenStorage.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// validAccessToken() runs before every dictation and for many stores. While the token has more
// than a minute left it must answer from memory: two stored values read, no request, no wait.
namespace {

void validAccessTokenWithoutRefresh(benchmark::State& state)
{
    // Declared first and so destroyed last: the folder of Kestro.conf outlives the defaults, and
    // each object below outlives the ones constructed from it.
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("Kestro.conf")));
    MemorySecretStore keychain;
    CachedSecretStore secrets(keychain);
    FakeDesktopNotifier notifier;
    TokenStorage storage(secrets, defaults, notifier);
    FakeUrlOpener browser;
    NotificationCenter notifications;
    AuthConfiguration configuration;
    // Both addresses are on the loopback interface, so a request would not leave the machine.
    configuration.issuerURL = QStringLiteral("http://127.0.0.1:9/realms/kestro/protocol/openid-connect");
    configuration.apiBaseURL = QStringLiteral("http://127.0.0.1:9");
    configuration.redirectScheme = QStringLiteral("kestro");
    AuthService auth(storage, browser, notifications, configuration);
    storage.save(QStringLiteral("access"), QLatin1String(AuthService::Keys::accessToken));
    storage.save(QStringLiteral("refresh"), QLatin1String(AuthService::Keys::refreshToken));
    // Must stay more than a minute ahead for the whole run, or the loop leaves the path that
    // answers from memory.
    storage.save(TokenExpiry::format(TokenExpiry::now() + 3600),
                 QLatin1String(AuthService::Keys::tokenExpiry));

    for (auto _ : state) {
        auto token = QCoro::waitFor(auth.validAccessToken());
        benchmark::DoNotOptimize(token);
    }
}
BENCHMARK(validAccessTokenWithoutRefresh);

} // namespace
