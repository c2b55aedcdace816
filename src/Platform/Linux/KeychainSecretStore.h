#pragma once

#include "Platform/SecretStore.h"

namespace QKeychain {
class Job;
}

// Secret store over the desktop's Secret Service (gnome-keyring, KWallet) through qtkeychain.
// Each secret is its own item under the application's service kService and the caller's key. The
// service is what the desktop's prompts name (KWallet asks on behalf of it and keeps the items in
// a folder of that name), so it is the application's name. qtkeychain's plain-text fallback is
// never used: without a service the calls fail with Unavailable and the caller decides what to do.
// Main thread only.
//
// Earlier builds stored each item under its key as the service. With readsEarlierItems a key not
// found is looked for there too and moved under kService; removing removes both. Only worth
// asking when an earlier build kept a session: to a wallet that asks per application every such
// service is an application of its own, one more prompt.
class KeychainSecretStore : public SecretStore
{
    Q_OBJECT

public:
    static constexpr auto kService = "Kestro";

    explicit KeychainSecretStore(bool readsEarlierItems = false, QObject* parent = nullptr);

    QCoro::Task<Result<QString, SecretStoreError>> read(QString key) override;
    QCoro::Task<Result<void, SecretStoreError>> write(QString key, QString value) override;
    QCoro::Task<Result<void, SecretStoreError>> remove(QString key) override;

private:
    static QCoro::Task<Result<QString, SecretStoreError>> readItem(QString service, QString key);
    static QCoro::Task<Result<void, SecretStoreError>> removeItem(QString service, QString key);
    static QCoro::Task<> run(QKeychain::Job& job);
    static QCoro::Task<SecretStoreError> classify(const QKeychain::Job& job);
    static QCoro::Task<bool> secretServiceRunning();

    bool m_readsEarlierItems;
};
