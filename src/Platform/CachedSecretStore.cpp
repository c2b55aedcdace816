#include "Platform/CachedSecretStore.h"

#include <QLoggingCategory>

#include <utility>

Q_LOGGING_CATEGORY(lcSecrets, "kestro.SecretStore", QtInfoMsg)

CachedSecretStore::CachedSecretStore(SecretStore& backend, QObject* parent)
    : SecretStore(parent), m_backend(&backend)
{}

CachedSecretStore::~CachedSecretStore()
{
    m_closing = true;
    const auto readers = std::exchange(m_readers, {});
    for (const std::vector<std::coroutine_handle<>>& waiting : readers) {
        for (const std::coroutine_handle<> reader : waiting) {
            reader.resume();
        }
    }
    while (!m_waiting.empty()) {
        const std::coroutine_handle<> waiting = m_waiting.front();
        m_waiting.pop_front();
        waiting.resume();
    }
}

QCoro::Task<Result<QString, SecretStoreError>> CachedSecretStore::read(QString key)
{
    if (m_values.contains(key)) {
        co_return m_values.value(key);
    }
    if (m_memoryOnly || !m_backend) {
        // Memory is all there is now: what it does not hold is known to be absent.
        m_absent.insert(key);
        co_return makeError(SecretStoreError::NotFound);
    }
    if (m_absent.contains(key)) {
        co_return makeError(SecretStoreError::NotFound);
    }
    QPointer self(this);
    // A read of the key already at the backend answers this one too.
    if (m_reading.contains(key)) {
        co_await ReadAwaiter{*this, key};
        if (!self || m_closing) {
            co_return makeError(SecretStoreError::Failed);
        }
        co_return co_await read(key);
    }
    m_reading.insert(key);
    auto result = co_await readFromBackend(key);
    if (self) {
        endReading(key);
    }
    co_return result;
}

QCoro::Task<Result<QString, SecretStoreError>> CachedSecretStore::readFromBackend(QString key)
{
    QPointer self(this);
    const quint64 changesBefore = m_changes.value(key);
    auto result = co_await m_backend->read(key);
    if (!self) {
        co_return result;
    }
    if (!result && result.error() == SecretStoreError::Unavailable) {
        enterMemoryOnly(SecretStoreError::Unavailable);
        if (!m_values.contains(key)) {
            m_absent.insert(key);
        }
        co_return knownValue(key);
    }
    if (m_changes.value(key) != changesBefore) {
        co_return knownValue(key);
    }
    if (result) {
        m_values.insert(key, *result);
        m_absent.remove(key);
    } else if (result.error() == SecretStoreError::NotFound) {
        m_absent.insert(key);
    }
    co_return result;
}

QCoro::Task<Result<void, SecretStoreError>> CachedSecretStore::write(QString key, QString value)
{
    m_values.insert(key, value);
    m_absent.remove(key);
    markChanged(key);
    if (m_memoryOnly || !m_backend) {
        co_return Result<void, SecretStoreError>{};
    }
    QPointer self(this);
    if (!co_await awaitBackendTurn()) {
        co_return keptInMemoryOnly();
    }
    auto result = co_await m_backend->write(key, value);
    if (!self) {
        co_return result;
    }
    if (!result) {
        // Whatever the service said, asking it again would most likely prompt the user again.
        enterMemoryOnly(result.error());
        passBackendTurn();
        co_return Result<void, SecretStoreError>{};
    }
    passBackendTurn();
    co_return result;
}

QCoro::Task<Result<void, SecretStoreError>> CachedSecretStore::remove(QString key)
{
    m_values.remove(key);
    m_absent.insert(key);
    markChanged(key);
    if (m_memoryOnly || !m_backend) {
        co_return Result<void, SecretStoreError>{};
    }
    QPointer self(this);
    if (!co_await awaitBackendTurn()) {
        co_return keptInMemoryOnly();
    }
    auto result = co_await m_backend->remove(key);
    if (!self) {
        co_return result;
    }
    if (!result && result.error() == SecretStoreError::Unavailable) {
        enterMemoryOnly(SecretStoreError::Unavailable);
        passBackendTurn();
        co_return Result<void, SecretStoreError>{};
    }
    passBackendTurn();
    co_return result;
}

// The read of the key at the backend has ended and its answer is in memory (unless it failed):
// the reads that waited for it go on.
void CachedSecretStore::endReading(const QString& key)
{
    m_reading.remove(key);
    const std::vector<std::coroutine_handle<>> waiting = m_readers.take(key);
    for (const std::coroutine_handle<> reader : waiting) {
        reader.resume();
    }
}

// Waits until every backend change made before this one has ended. False when this change does
// not go to the backend after all: the store went memory-only meanwhile, or is being destroyed.
QCoro::Task<bool> CachedSecretStore::awaitBackendTurn()
{
    QPointer self(this);
    if (m_backendBusy) {
        co_await TurnAwaiter{*this};
        if (!self || m_closing) {
            co_return false;
        }
    }
    m_backendBusy = true;
    if (m_memoryOnly || !m_backend) {
        passBackendTurn();
        co_return false;
    }
    co_return true;
}

// The turn goes straight to the next change in line, which runs up to its own backend call now.
void CachedSecretStore::passBackendTurn()
{
    if (m_waiting.empty()) {
        m_backendBusy = false;
        return;
    }
    const std::coroutine_handle<> next = m_waiting.front();
    m_waiting.pop_front();
    next.resume();
}

// A change that did not reach the backend: kept in memory, unless the store is going away.
Result<void, SecretStoreError> CachedSecretStore::keptInMemoryOnly() const
{
    if (m_closing) {
        return makeError(SecretStoreError::Failed);
    }
    return {};
}

// Every key is asked for at once: the backend has them all in hand before the first answer, so no
// answer waits for a turn of this thread to ask for the next key.
void CachedSecretStore::assumeAbsent(const QStringList& keys)
{
    for (const QString& key : keys) {
        if (!isLoaded(key) && !m_reading.contains(key)) {
            m_absent.insert(key);
        }
    }
}

QCoro::Task<> CachedSecretStore::preload(QStringList keys)
{
    std::vector<QCoro::Task<Result<QString, SecretStoreError>>> reads;
    reads.reserve(keys.size());
    for (const QString& key : keys) {
        reads.push_back(read(key));
    }
    for (auto& reading : reads) {
        co_await std::move(reading);
    }
}

std::optional<QString> CachedSecretStore::cachedValue(const QString& key) const
{
    if (m_values.contains(key)) {
        return m_values.value(key);
    }
    if (m_absent.contains(key)) {
        return QString();
    }
    return std::nullopt;
}

std::optional<QString> CachedSecretStore::storedValue(const QString& key) const
{
    const auto found = m_values.constFind(key);
    if (found == m_values.cend()) {
        return std::nullopt;
    }
    return *found;
}

Result<QString, SecretStoreError> CachedSecretStore::knownValue(const QString& key) const
{
    const auto value = storedValue(key);
    if (!value) {
        return makeError(SecretStoreError::NotFound);
    }
    return *value;
}

void CachedSecretStore::enterMemoryOnly(SecretStoreError cause)
{
    if (m_memoryOnly) {
        return;
    }
    m_memoryOnly = true;
    if (cause == SecretStoreError::Unavailable) {
        qCWarning(lcSecrets) << "No Secret Service on the session bus: the session is kept in memory only"
                                " and will not survive a restart";
        Q_EMIT persistenceLost();
        return;
    }
    qCWarning(lcSecrets).nospace()
        << "The Secret Service did not store a secret (" << secretStoreErrorName(cause)
        << "; a dismissed keyring prompt ends this way): it is not asked again in this run, and the"
           " session is kept in memory only until the application quits";
}
