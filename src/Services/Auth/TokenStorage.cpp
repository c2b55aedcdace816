/*
 * Splits values by key: the secrets go to the secret store, other values to the plain preferences,
 * both under one name prefix. load() answers from what the store already has at hand, so preload()
 * comes first; it also moves plain copies of secrets into the store. Writes and removals of
 * secrets finish in the background and only log a failure. A marker in the preferences records
 * that a session was saved, so the next start can tell whether to ask the store.
 */
#include "Services/Auth/TokenStorage.h"

#include "Core/Base/LogCategory.h"
#include "Platform/CachedSecretStore.h"
#include "Platform/DesktopNotifier.h"
#include "Platform/UserDefaults.h"

#include <QCoreApplication>

#include <algorithm>

KESTRO_LOGGING_CATEGORY(lcTokenStorage, "Auth")

TokenStorage::TokenStorage(CachedSecretStore& secrets, UserDefaults& defaults, DesktopNotifier& notifier,
                           QObject* parent)
    : QObject(parent), m_secrets(&secrets), m_defaults(defaults), m_notifier(&notifier)
{
    connect(&secrets, &CachedSecretStore::persistenceLost, this, &TokenStorage::tellSessionNotKept);
}

const QStringList& TokenStorage::secretKeys()
{
    static const QStringList keys{QStringLiteral("accessToken"), QLatin1String(kRefreshTokenKey),
                                  QStringLiteral("idToken"), QStringLiteral("tokenExpiry")};
    return keys;
}

bool TokenStorage::isSecretKey(const QString& key)
{
    return secretKeys().contains(key);
}

QString TokenStorage::storedName(const QString& key)
{
    return QLatin1String(kPrefix) + key;
}

QStringList TokenStorage::storedSecretNames()
{
    QStringList names;
    for (const QString& key : secretKeys()) {
        names.append(storedName(key));
    }
    return names;
}

// Looks only at the preferences, so the secret store is not asked. The secret names are in the
// list because plain copies from an older build may be the only trace of a session, and without
// them preload() would not move them.
bool TokenStorage::mayHoldSession(const UserDefaults& defaults)
{
    QStringList kept = storedSecretNames();
    for (const char* key : {kSessionKeptKey, kUserEmailKey, kUserNameKey, kUserNameSourceKey}) {
        kept.append(storedName(QLatin1String(key)));
    }
    return std::any_of(kept.begin(), kept.end(),
                       [&defaults](const QString& name) { return defaults.contains(name); });
}

QCoro::Task<> TokenStorage::preload()
{
    QPointer self(this);
    if (!m_secrets) {
        co_return;
    }
    const QStringList names = storedSecretNames();
    if (!mayHoldSession(m_defaults)) {
        m_secrets->assumeAbsent(names);
        co_return;
    }
    co_await m_secrets->preload(names);
    for (const QString& name : names) {
        // This object may be destroyed during a wait, so self is tested before another member is
        // used.
        if (!self) {
            co_return;
        }
        co_await moveIntoSecretService(name);
    }
}

QCoro::Task<> TokenStorage::moveIntoSecretService(QString name)
{
    QPointer self(this);
    if (!m_secrets) {
        co_return;
    }
    if (m_secrets->storedValue(name)) {
        removePlainCopy(name);
        co_return;
    }
    const auto plain = m_defaults.stringValue(name);
    if (!plain) {
        co_return;
    }
    // A value an older build kept in the preferences: the plain copy goes only once the Secret
    // Service holds it, so a session is never lost on the way.
    const auto written = co_await m_secrets->write(name, *plain);
    // self is tested first, because m_secrets is itself a member of an object that may be gone.
    if (!self || !m_secrets) {
        co_return;
    }
    // A store that keeps values only in memory loses them at exit, so the plain copy stays for the
    // next start.
    if (written && !m_secrets->isMemoryOnly()) {
        removePlainCopy(name);
    }
}

void TokenStorage::save(const QString& value, const QString& key)
{
    const QString name = storedName(key);
    if (!isSecretKey(key)) {
        m_defaults.setValue(name, value);
        return;
    }
    removePlainCopy(name);
    markSessionKept();
    if (m_secrets) {
        reportFailure(m_secrets->write(name, value), key);
    }
}

std::optional<QString> TokenStorage::load(const QString& key) const
{
    const QString name = storedName(key);
    if (!isSecretKey(key)) {
        return m_defaults.stringValue(name);
    }
    return m_secrets ? m_secrets->storedValue(name) : std::nullopt;
}

void TokenStorage::remove(const QString& key)
{
    const QString name = storedName(key);
    if (!isSecretKey(key)) {
        m_defaults.remove(name);
        return;
    }
    // A plain copy left here could be moved into the store by the next preload() and bring the
    // removed secret back.
    removePlainCopy(name);
    // Removing another secret, such as the access token, leaves the marker set.
    if (key == QLatin1String(kRefreshTokenKey)) {
        m_defaults.remove(storedName(QLatin1String(kSessionKeptKey)));
    }
    if (m_secrets) {
        reportFailure(m_secrets->remove(name), key);
    }
}

// Set once: every token refresh saves the secrets again.
void TokenStorage::markSessionKept()
{
    const QString marker = storedName(QLatin1String(kSessionKeptKey));
    if (!m_defaults.contains(marker)) {
        m_defaults.setValue(marker, true);
    }
}

void TokenStorage::removePlainCopy(const QString& name)
{
    if (m_defaults.contains(name)) {
        m_defaults.remove(name);
    }
}

void TokenStorage::reportFailure(QCoro::Task<Result<void, SecretStoreError>> write, const QString& key)
{
    // The task is already running; this attaches a handler that is not called once this object is
    // destroyed. The key is captured by copy, since the caller's string may be gone by then, and
    // the log gets the key but not the value.
    QCoro::connect(std::move(write), this, [key](const Result<void, SecretStoreError>& result) {
        if (!result) {
            qCWarning(lcTokenStorage).noquote()
                << "AuthService: the Secret Service did not accept the change of" << key << "- error"
                << int(result.error());
        }
    });
}

// Runs when the store reports that persistence is lost; the text tells the person that the sign-in
// lasts only until the application quits.
void TokenStorage::tellSessionNotKept()
{
    if (!m_notifier) {
        return;
    }
    m_notifier->notify(QStringLiteral("Kestro"),
                       QCoreApplication::translate("TokenStorage",
                                                   "В системе нет хранилища паролей (Secret Service): вход "
                                                   "сохранится только до выхода из приложения."));
}
