#pragma once

#include "Platform/SecretStore.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <coroutine>
#include <deque>
#include <vector>

// Write-through cache in front of a backend store. Reads are answered from memory once a key was
// read or written, and reads of a key already on its way from the backend wait for that answer; writes and
// removals update memory at once and then reach the backend one at a time, in the order they were made, so
// that the outcome of one is known before the next starts.
//
// When the backend reports that no secret service exists, the store switches for good to
// memory-only mode: secrets then live for the life of the process only, which is logged once and
// announced through persistenceLost() so the user can be told. A write the service does not
// accept does the same, without the announcement: a keyring that must first be created or
// unlocked makes the service ask the user for its password, and a user who dismissed that prompt
// would otherwise be asked again for every further value. The writes waiting behind it are then
// kept in memory only and never reach the service in this run; the refused write itself succeeds,
// since its value is kept. This is logged once.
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
    // Changes still waiting for their turn at the backend end with Failed.
    ~CachedSecretStore() override;

    QCoro::Task<Result<QString, SecretStoreError>> read(QString key) override;
    QCoro::Task<Result<void, SecretStoreError>> write(QString key, QString value) override;
    QCoro::Task<Result<void, SecretStoreError>> remove(QString key) override;

    // Loads every key into memory, asking the backend for all of them at once; afterwards
    // cachedValue() answers for them.
    QCoro::Task<> preload(QStringList keys);
    // Takes the keys not yet loaded, nor being read, as holding nothing, without asking the backend:
    // for a caller that knows nothing was ever stored under them.
    void assumeAbsent(const QStringList& keys);

    // The value when known: std::nullopt when the key was never loaded, the empty text when it
    // is known to hold nothing.
    std::optional<QString> cachedValue(const QString& key) const;
    // The value held in memory, or nothing when the key holds nothing or was never loaded; unlike
    // cachedValue() an empty text here is a stored value.
    std::optional<QString> storedValue(const QString& key) const;
    bool isLoaded(const QString& key) const { return m_values.contains(key) || m_absent.contains(key); }
    bool isMemoryOnly() const { return m_memoryOnly; }
    // True while a write or removal is on its way to the backend or waiting for its turn.
    bool isWritingThrough() const { return m_backendBusy; }

Q_SIGNALS:
    void persistenceLost();

private:
    // Suspends a change until the one before it has ended; passBackendTurn() resumes it.
    struct TurnAwaiter
    {
        CachedSecretStore& store;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) { store.m_waiting.push_back(waiting); }
        void await_resume() const noexcept {}
    };

    // Suspends a read until the read of the same key already at the backend has ended.
    struct ReadAwaiter
    {
        CachedSecretStore& store;
        QString key;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) { store.m_readers[key].push_back(waiting); }
        void await_resume() const noexcept {}
    };

    QCoro::Task<Result<QString, SecretStoreError>> readFromBackend(QString key);
    void endReading(const QString& key);
    QCoro::Task<bool> awaitBackendTurn();
    void passBackendTurn();
    Result<void, SecretStoreError> keptInMemoryOnly() const;
    void enterMemoryOnly(SecretStoreError cause);
    void markChanged(const QString& key) { ++m_changes[key]; }
    Result<QString, SecretStoreError> knownValue(const QString& key) const;

    QPointer<SecretStore> m_backend;
    QHash<QString, QString> m_values;
    QSet<QString> m_absent;
    // Counts the writes and removals per key, so a read that was in flight meanwhile does not
    // put back an older value.
    QHash<QString, quint64> m_changes;
    bool m_memoryOnly = false;
    // A change is at the backend; the ones after it wait here in the order they were made.
    bool m_backendBusy = false;
    std::deque<std::coroutine_handle<>> m_waiting;
    // The keys being read at the backend, and the reads of them that wait for that answer.
    QSet<QString> m_reading;
    QHash<QString, std::vector<std::coroutine_handle<>>> m_readers;
    bool m_closing = false;
};
