#include "Platform/Linux/KeychainSecretStore.h"

#include "Core/Base/LogCategory.h"

#include <QCoroDBusPendingCall>
#include <QCoroFuture>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QPointer>
#include <QPromise>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <memory>

KESTRO_LOGGING_CATEGORY(lcKeychain, "Keychain")

namespace {

// Bus names of the services qtkeychain talks to on Linux.
constexpr const char* kSecretServiceNames[] = {"org.freedesktop.secrets", "org.kde.kwalletd6",
                                               "org.kde.kwalletd5"};

template <typename JobType>
JobType* makeJob(const QString& service, const QString& key, QObject* parent)
{
    auto* job = new JobType(service, parent);
    job->setKey(key);
    // The fallback would put the secret into a plain settings file.
    job->setInsecureFallback(false);
    return job;
}

// Answers a job's waiter exactly once: with the job's ending, or as a failure when the job (or the
// call that was to start it) goes first, with the jobs' thread at the application's end.
template <typename Outcome>
class OutcomePromise
{
public:
    OutcomePromise() { m_promise.start(); }
    ~OutcomePromise()
    {
        report({QKeychain::OtherError, QStringLiteral("the application ended before the job"), {}});
    }
    OutcomePromise(const OutcomePromise&) = delete;
    OutcomePromise& operator=(const OutcomePromise&) = delete;

    QFuture<Outcome> future() { return m_promise.future(); }
    void report(Outcome outcome)
    {
        if (m_reported) {
            return;
        }
        m_reported = true;
        m_promise.addResult(std::move(outcome));
        m_promise.finish();
    }

private:
    QPromise<Outcome> m_promise;
    bool m_reported = false;
};

// The jobs' thread, started with the first store and ended with the application object: libsecret's
// service object is bound to the thread that made it, so the thread lives as long as that object.
// Its anchor, an object living there, is the parent of the jobs: a job runs to its end even when
// its store went meanwhile (qtkeychain's backends call back into a job they were given).
struct JobsThread
{
    QThread* thread;
    QObject* anchor;
};

const JobsThread& jobsThread()
{
    static const JobsThread jobs = [] {
        JobsThread started{new QThread, new QObject};
        started.thread->setObjectName(QStringLiteral("Keychain"));
        started.anchor->moveToThread(started.thread);
        started.thread->start();
        qAddPostRoutine([] {
            jobs.thread->quit();
            jobs.thread->wait();
            // Nothing runs there any more: what is left of the jobs goes with their anchor.
            delete jobs.anchor;
            delete jobs.thread;
        });
        return started;
    }();
    return jobs;
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QObject* parent) : SecretStore(parent)
{
    jobsThread();
}

QCoro::Task<Result<QString, SecretStoreError>> KeychainSecretStore::read(QString key)
{
    QPointer self(this);
    auto found = co_await readItem(QLatin1String(kService), key);
    if (found || found.error() != SecretStoreError::NotFound || !self) {
        co_return found;
    }
    auto earlier = co_await readItem(key, key);
    if (!earlier || !self) {
        co_return earlier;
    }
    // Moved, and the earlier item dropped only once the new one holds the value.
    if (co_await writeItem(QLatin1String(kService), key, *earlier) && self) {
        co_await removeItem(key, key);
        qCInfo(lcKeychain) << "Moved" << key << "under the application's service";
    }
    co_return earlier;
}

QCoro::Task<Result<void, SecretStoreError>> KeychainSecretStore::write(QString key, QString value)
{
    return writeItem(QLatin1String(kService), std::move(key), std::move(value));
}

QCoro::Task<Result<void, SecretStoreError>> KeychainSecretStore::remove(QString key)
{
    auto removed = co_await removeItem(QLatin1String(kService), key);
    if (!removed) {
        co_return removed;
    }
    co_return co_await removeItem(key, key);
}

QCoro::Task<Result<QString, SecretStoreError>> KeychainSecretStore::readItem(QString service, QString key)
{
    const Outcome outcome = co_await run([service, key](QObject* parent) {
        return makeJob<QKeychain::ReadPasswordJob>(service, key, parent);
    });
    if (outcome.error == QKeychain::NoError) {
        co_return outcome.text;
    }
    const SecretStoreError error = co_await classify(outcome);
    if (error != SecretStoreError::NotFound) {
        qCWarning(lcKeychain) << "Reading" << key << secretStoreErrorName(error) << outcome.errorString;
    }
    co_return makeError(error);
}

QCoro::Task<Result<void, SecretStoreError>> KeychainSecretStore::writeItem(QString service, QString key,
                                                                           QString value)
{
    const Outcome outcome = co_await run([service, key, value](QObject* parent) {
        auto* job = makeJob<QKeychain::WritePasswordJob>(service, key, parent);
        job->setTextData(value);
        return job;
    });
    if (outcome.error == QKeychain::NoError) {
        co_return Result<void, SecretStoreError>{};
    }
    const SecretStoreError error = co_await classify(outcome);
    qCWarning(lcKeychain) << "Writing" << key << secretStoreErrorName(error) << outcome.errorString;
    co_return makeError(error);
}

QCoro::Task<Result<void, SecretStoreError>> KeychainSecretStore::removeItem(QString service, QString key)
{
    const Outcome outcome = co_await run([service, key](QObject* parent) {
        return makeJob<QKeychain::DeletePasswordJob>(service, key, parent);
    });
    if (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound) {
        co_return Result<void, SecretStoreError>{};
    }
    const SecretStoreError error = co_await classify(outcome);
    qCWarning(lcKeychain) << "Removing" << key << secretStoreErrorName(error) << outcome.errorString;
    co_return makeError(error);
}

// The job is made, started and deleted on the jobs' thread, where qtkeychain's backend runs its
// calls on that thread's event loop; only its outcome comes back.
QCoro::Task<KeychainSecretStore::Outcome>
KeychainSecretStore::run(std::function<QKeychain::Job*(QObject* parent)> make)
{
    auto promise = std::make_shared<OutcomePromise<Outcome>>();
    QFuture<Outcome> ended = promise->future();
    QObject* jobs = jobsThread().anchor;
    QMetaObject::invokeMethod(jobs, [make = std::move(make), promise, jobs] {
        QKeychain::Job* job = make(jobs);
        job->setAutoDelete(true);
        QObject::connect(job, &QKeychain::Job::finished, job, [promise](QKeychain::Job* done) {
            const auto* read = qobject_cast<const QKeychain::ReadPasswordJob*>(done);
            promise->report({done->error(), done->errorString(), read ? read->textData() : QString()});
        });
        job->start();
    });
    co_return co_await ended;
}

QCoro::Task<SecretStoreError> KeychainSecretStore::classify(Outcome outcome)
{
    switch (QKeychain::Error(outcome.error)) {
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
