#pragma once

#include "Platform/SecretStore.h"

#include <QHash>

#include <optional>

// Secret store kept in memory, for tests. Answers arrive on a later turn of the event loop, as
// they do from a real service, so callers are exercised across a suspension. It can be told to
// fail the next call or every call, and counts the calls each operation received.
class MemorySecretStore : public SecretStore
{
    Q_OBJECT

public:
    using SecretStore::SecretStore;

    QCoro::Task<Result<QString, SecretStoreError>> read(QString key) override;
    QCoro::Task<Result<void, SecretStoreError>> write(QString key, QString value) override;
    QCoro::Task<Result<void, SecretStoreError>> remove(QString key) override;

    // Seed and inspect the stored items directly; neither counts as a call.
    void setStoredValue(const QString& key, const QString& value) { m_values.insert(key, value); }
    std::optional<QString> storedValue(const QString& key) const;

    // A failure set for the next call is used once and takes precedence over one set for every
    // call. The failure is decided when the call arrives.
    void failNextCall(SecretStoreError error) { m_nextFailure = error; }
    void failEveryCall(SecretStoreError error) { m_everyFailure = error; }
    void stopFailing();

    int readCount() const { return m_readCount; }
    int writeCount() const { return m_writeCount; }
    int removeCount() const { return m_removeCount; }

private:
    std::optional<SecretStoreError> takeFailure();

    QHash<QString, QString> m_values;
    std::optional<SecretStoreError> m_nextFailure;
    std::optional<SecretStoreError> m_everyFailure;
    int m_readCount = 0;
    int m_writeCount = 0;
    int m_removeCount = 0;
};
