#pragma once

#include "Platform/SecretStore.h"

#include <QHash>
#include <QPointer>
#include <QSet>

// Write-through cache in front of a backend store. Reads are answered from memory once a key was
// read or written; writes update memory at once and then the backend. When the backend reports
// that no secret service exists, the store switches for good to memory-only mode: secrets then
// live for the life of the process only, which is logged once and announced through
// persistenceLost() so the user can be told.
//
// cachedValue() and storedValue() give synchronous callers what is known without a round trip.
// Main thread only.
class CachedSecretStore : public SecretStore
{
    Q_OBJECT

public:
    // The backend is not owned; it must outlive this store (both usually belong to the
    // composition root).
    explicit CachedSecretStore(SecretStore& backend, QObject* parent = nullptr);

    QCoro::Task<Result<QString, SecretStoreError>> read(QString key) override;
    QCoro::Task<Result<void, SecretStoreError>> write(QString key, QString value) override;
    QCoro::Task<Result<void, SecretStoreError>> remove(QString key) override;

    // Loads every key into memory; afterwards cachedValue() answers for them.
    QCoro::Task<> preload(QStringList keys);

    // The value when known: std::nullopt when the key was never loaded, the empty text when it
    // is known to hold nothing.
    std::optional<QString> cachedValue(const QString& key) const;
    // The value held in memory, or nothing when the key holds nothing or was never loaded; unlike
    // cachedValue() an empty text here is a stored value.
    std::optional<QString> storedValue(const QString& key) const;
    bool isLoaded(const QString& key) const { return m_values.contains(key) || m_absent.contains(key); }
    bool isMemoryOnly() const { return m_memoryOnly; }

Q_SIGNALS:
    void persistenceLost();

private:
    void enterMemoryOnly();
    void markChanged(const QString& key) { ++m_changes[key]; }
    Result<QString, SecretStoreError> knownValue(const QString& key) const;

    QPointer<SecretStore> m_backend;
    QHash<QString, QString> m_values;
    QSet<QString> m_absent;
    // Counts the writes and removals per key, so a read that was in flight meanwhile does not
    // put back an older value.
    QHash<QString, quint64> m_changes;
    bool m_memoryOnly = false;
};
