#include "Platform/Linux/KeychainSecretStore.h"

#include "Core/Base/LogCategory.h"

#include <QCoroDBusPendingCall>
#include <QCoroSignal>
#include <QDBusConnection>
#include <QDBusMessage>

#include <qt6keychain/keychain.h>

#include <memory>

KESTRO_LOGGING_CATEGORY(lcKeychain, "Keychain")

namespace {

// Bus names of the services qtkeychain talks to on Linux.
constexpr const char* kSecretServiceNames[] = {"org.freedesktop.secrets", "org.kde.kwalletd6",
                                               "org.kde.kwalletd5"};

template <typename JobType>
std::unique_ptr<JobType> makeJob(const QString& service, const QString& key)
{
    auto job = std::make_unique<JobType>(service);
    job->setKey(key);
    job->setAutoDelete(false);
    // The fallback would put the secret into a plain settings file.
    job->setInsecureFallback(false);
    return job;
}

} // namespace

KeychainSecretStore::KeychainSecretStore(bool readsEarlierItems, QObject* parent)
    : SecretStore(parent), m_readsEarlierItems(readsEarlierItems)
{}

QCoro::Task<Result<QString, SecretStoreError>> KeychainSecretStore::read(QString key)
{
    const bool readsEarlierItems = m_readsEarlierItems;
    auto found = co_await readItem(QLatin1String(kService), key);
    if (found || found.error() != SecretStoreError::NotFound || !readsEarlierItems) {
        co_return found;
    }
    auto earlier = co_await readItem(key, key);
    if (!earlier) {
        co_return earlier;
    }
    // Moved, and the earlier item dropped only once the new one holds the value.
    auto moveJob = makeJob<QKeychain::WritePasswordJob>(QLatin1String(kService), key);
    moveJob->setTextData(*earlier);
    co_await run(*moveJob);
    if (moveJob->error() == QKeychain::NoError) {
        co_await removeItem(key, key);
        qCInfo(lcKeychain) << "Moved" << key << "under the application's service";
    }
    co_return earlier;
}

QCoro::Task<Result<void, SecretStoreError>> KeychainSecretStore::write(QString key, QString value)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(QLatin1String(kService), key);
    job->setTextData(value);
    co_await run(*job);
    if (job->error() == QKeychain::NoError) {
        co_return Result<void, SecretStoreError>{};
    }
    const SecretStoreError error = co_await classify(*job);
    qCWarning(lcKeychain) << "Writing" << key << secretStoreErrorName(error) << job->errorString();
    co_return makeError(error);
}

QCoro::Task<Result<void, SecretStoreError>> KeychainSecretStore::remove(QString key)
{
    const bool readsEarlierItems = m_readsEarlierItems;
    auto removed = co_await removeItem(QLatin1String(kService), key);
    if (removed && readsEarlierItems) {
        co_return co_await removeItem(key, key);
    }
    co_return removed;
}

QCoro::Task<Result<QString, SecretStoreError>> KeychainSecretStore::readItem(QString service, QString key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(service, key);
    co_await run(*job);
    if (job->error() == QKeychain::NoError) {
        co_return job->textData();
    }
    const SecretStoreError error = co_await classify(*job);
    if (error != SecretStoreError::NotFound) {
        qCWarning(lcKeychain) << "Reading" << key << secretStoreErrorName(error) << job->errorString();
    }
    co_return makeError(error);
}

QCoro::Task<Result<void, SecretStoreError>> KeychainSecretStore::removeItem(QString service, QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(service, key);
    co_await run(*job);
    if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound) {
        co_return Result<void, SecretStoreError>{};
    }
    const SecretStoreError error = co_await classify(*job);
    qCWarning(lcKeychain) << "Removing" << key << secretStoreErrorName(error) << job->errorString();
    co_return makeError(error);
}

// The job belongs to the calling coroutine and outlives this wait. qtkeychain starts jobs from
// the event loop and reports through a queued resume, so no nested loop is spun and the job is
// not deleted while it is still emitting.
QCoro::Task<> KeychainSecretStore::run(QKeychain::Job& job)
{
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
}

QCoro::Task<SecretStoreError> KeychainSecretStore::classify(const QKeychain::Job& job)
{
    switch (job.error()) {
    case QKeychain::EntryNotFound:
        co_return SecretStoreError::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        co_return SecretStoreError::Unavailable;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        co_return SecretStoreError::AccessDenied;
    case QKeychain::OtherError:
        // libsecret reports a missing service as a generic D-Bus failure: tell the two apart by
        // whether any secret service holds its name on the bus now that the call was tried.
        co_return (co_await secretServiceRunning()) ? SecretStoreError::Failed
                                                    : SecretStoreError::Unavailable;
    case QKeychain::NoError:
    case QKeychain::CouldNotDeleteEntry:
        co_return SecretStoreError::Failed;
    }
    co_return SecretStoreError::Failed;
}

QCoro::Task<bool> KeychainSecretStore::secretServiceRunning()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        co_return false;
    }
    for (const char* name : kSecretServiceNames) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
        call << QString::fromLatin1(name);
        const QDBusMessage reply = co_await bus.asyncCall(call);
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool()) {
            co_return true;
        }
    }
    co_return false;
}
