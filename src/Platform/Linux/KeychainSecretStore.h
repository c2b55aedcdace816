#pragma once

#include "Platform/SecretStore.h"

namespace QKeychain {
class Job;
}

// Secret store over the desktop's Secret Service (gnome-keyring, KWallet) through qtkeychain.
// Each secret is its own item whose service and key are both the caller's key, which already
// names the application. qtkeychain's plain-text fallback is never used: without a service the
// calls fail with Unavailable and the caller decides what to do. Main thread only.
class KeychainSecretStore : public SecretStore
{
    Q_OBJECT

public:
    using SecretStore::SecretStore;

    QCoro::Task<Result<QString, SecretStoreError>> read(QString key) override;
    QCoro::Task<Result<void, SecretStoreError>> write(QString key, QString value) override;
    QCoro::Task<Result<void, SecretStoreError>> remove(QString key) override;

private:
    static QCoro::Task<> run(QKeychain::Job& job);
    static QCoro::Task<SecretStoreError> classify(const QKeychain::Job& job);
    static QCoro::Task<bool> secretServiceRunning();
};
