#pragma once

#include "Core/Base/Result.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

enum class SecretStoreError
{
    NotFound,     // nothing stored under the key
    Unavailable,  // no secret service on this session bus
    AccessDenied, // the user or the service refused
    Failed,       // any other failure of the service
};

// A short English name of the error for log lines.
inline const char* secretStoreErrorName(SecretStoreError error)
{
    switch (error) {
    case SecretStoreError::NotFound:
        return "not found";
    case SecretStoreError::Unavailable:
        return "no secret service";
    case SecretStoreError::AccessDenied:
        return "access denied";
    case SecretStoreError::Failed:
        return "failed";
    }
    return "failed";
}

// Asynchronous store of small secrets (tokens), one item per key. Implementations: the Secret
// Service over D-Bus (KeychainSecretStore), and an in-memory one for tests and for sessions
// without a Secret Service. Values are never written to a plain file and never logged.
class SecretStore : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QCoro::Task<Result<QString, SecretStoreError>> read(QString key) = 0;
    virtual QCoro::Task<Result<void, SecretStoreError>> write(QString key, QString value) = 0;
    // Removing a key that holds nothing succeeds.
    virtual QCoro::Task<Result<void, SecretStoreError>> remove(QString key) = 0;
};
