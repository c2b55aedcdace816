#include "Platform/CachedSecretStore.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSecrets, "kestro.SecretStore", QtInfoMsg)

CachedSecretStore::CachedSecretStore(SecretStore& backend, QObject* parent)
    : SecretStore(parent), m_backend(&backend)
{}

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
    const quint64 changesBefore = m_changes.value(key);
    auto result = co_await m_backend->read(key);
    if (!self) {
        co_return result;
    }
    if (!result && result.error() == SecretStoreError::Unavailable) {
        enterMemoryOnly();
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
    auto result = co_await m_backend->write(key, value);
    if (self && !result && result.error() == SecretStoreError::Unavailable) {
        enterMemoryOnly();
        co_return Result<void, SecretStoreError>{};
    }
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
    auto result = co_await m_backend->remove(key);
    if (self && !result && result.error() == SecretStoreError::Unavailable) {
        enterMemoryOnly();
        co_return Result<void, SecretStoreError>{};
    }
    co_return result;
}

QCoro::Task<> CachedSecretStore::preload(QStringList keys)
{
    QPointer self(this);
    for (const QString& key : keys) {
        co_await read(key);
        if (!self) {
            co_return;
        }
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

void CachedSecretStore::enterMemoryOnly()
{
    if (m_memoryOnly) {
        return;
    }
    m_memoryOnly = true;
    qCWarning(lcSecrets) << "No Secret Service on the session bus: the session is kept in memory only"
                            " and will not survive a restart";
    Q_EMIT persistenceLost();
}
