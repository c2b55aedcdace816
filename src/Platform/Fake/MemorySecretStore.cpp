/*
 * Each operation counts the call and settles its failure before it suspends, and touches the
 * stored values only after a turn of the event loop. A failure set while a call is waiting
 * therefore hits a later call, not that one, whereas a value seeded meanwhile is seen by a waiting
 * read.
 */
#include "Platform/Fake/MemorySecretStore.h"

#include "Core/Base/PauseFor.h"

#include <chrono>
#include <utility>

namespace {

// One turn of the event loop, the shortest a real service could take to answer.
QCoro::Task<> nextTurn()
{
    co_await pauseFor(std::chrono::milliseconds(0));
}

} // namespace

QCoro::Task<Result<QString, SecretStoreError>> MemorySecretStore::read(QString key)
{
    ++m_readCount;
    const auto failure = takeFailure();
    // The store may be destroyed during the suspension: the guard then turns null, and the
    // coroutine ends with Failed without touching members.
    QPointer self(this);
    co_await nextTurn();
    if (!self) {
        co_return makeError(SecretStoreError::Failed);
    }
    if (failure) {
        co_return makeError(*failure);
    }
    const auto found = m_values.constFind(key);
    if (found == m_values.cend()) {
        co_return makeError(SecretStoreError::NotFound);
    }
    co_return *found;
}

QCoro::Task<Result<void, SecretStoreError>> MemorySecretStore::write(QString key, QString value)
{
    ++m_writeCount;
    const auto failure = takeFailure();
    QPointer self(this);
    co_await nextTurn();
    if (!self) {
        co_return makeError(SecretStoreError::Failed);
    }
    if (failure) {
        co_return makeError(*failure);
    }
    // Replaces an earlier value under the same key.
    m_values.insert(key, value);
    co_return Result<void, SecretStoreError>{};
}

QCoro::Task<Result<void, SecretStoreError>> MemorySecretStore::remove(QString key)
{
    ++m_removeCount;
    const auto failure = takeFailure();
    QPointer self(this);
    co_await nextTurn();
    if (!self) {
        co_return makeError(SecretStoreError::Failed);
    }
    if (failure) {
        co_return makeError(*failure);
    }
    // Removing an absent key succeeds as well, while reading one answers NotFound.
    m_values.remove(key);
    co_return Result<void, SecretStoreError>{};
}

std::optional<QString> MemorySecretStore::storedValue(const QString& key) const
{
    const auto found = m_values.constFind(key);
    if (found == m_values.cend()) {
        return std::nullopt;
    }
    return *found;
}

void MemorySecretStore::stopFailing()
{
    m_nextFailure.reset();
    m_everyFailure.reset();
}

std::optional<SecretStoreError> MemorySecretStore::takeFailure()
{
    if (m_nextFailure) {
        // Hands out the one-time failure and clears it in one step, so the following call falls
        // through to the standing one.
        return std::exchange(m_nextFailure, std::nullopt);
    }
    return m_everyFailure;
}
