#pragma once

#include "Platform/SecretStore.h"

#include <functional>

namespace QKeychain {
class Job;
}

// Secret store over the desktop's Secret Service (gnome-keyring, KWallet) through qtkeychain.
// Each secret is its own item under the application's service kService and the caller's key. The
// service is what the desktop's prompts name (KWallet asks on behalf of it and keeps the items in
// a folder of that name), so it is the application's name. qtkeychain's plain-text fallback is
// never used: without a service the calls fail with Unavailable and the caller decides what to do.
// Called on the main thread; the jobs run on one thread that every store of the process shares
// (libsecret's session with the service, its key exchange and round trips), so a read started
// early in the start-up runs while the main thread builds the first window. libsecret keeps its
// service object for the process, bound to the thread that made it, and does not bear being used
// from another: the thread lives until the application object goes, and nothing else in the
// process may call qtkeychain. A job still running when its store goes runs to its end.
//
// Earlier builds stored each item under its key as the service. A key not found under kService is
// looked for there too, and moved under kService whenever the earlier service holds it; removing
// removes both. A key found under kService never reaches its earlier service: to a wallet that asks
// per application every such service is an application of its own, one more prompt.
class KeychainSecretStore : public SecretStore
{
    Q_OBJECT

public:
    static constexpr auto kService = "Kestro";

    explicit KeychainSecretStore(QObject* parent = nullptr);

    QCoro::Task<Result<QString, SecretStoreError>> read(QString key) override;
    QCoro::Task<Result<void, SecretStoreError>> write(QString key, QString value) override;
    QCoro::Task<Result<void, SecretStoreError>> remove(QString key) override;

private:
    // How a job ended, as its thread saw it (error is a QKeychain::Error).
    struct Outcome
    {
        int error = 0;
        QString errorString;
        QString text;
    };

    static QCoro::Task<Result<QString, SecretStoreError>> readItem(QString service, QString key);
    static QCoro::Task<Result<void, SecretStoreError>> writeItem(QString service, QString key, QString value);
    static QCoro::Task<Result<void, SecretStoreError>> removeItem(QString service, QString key);
    // Makes the job on the jobs' thread, starts it there and waits for its end.
    static QCoro::Task<Outcome> run(std::function<QKeychain::Job*(QObject* parent)> make);
    static QCoro::Task<SecretStoreError> classify(Outcome outcome);
    static QCoro::Task<bool> secretServiceRunning();
};
