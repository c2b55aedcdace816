#pragma once

#include "Features/Main/SessionBoundWork.h"

#include <QObject>
#include <QPointer>

class SecretaryStore;

// Sign-out waits for this: a meeting still recording is stopped and its upload manifest written, so
// the recording is uploaded at the next start instead of lost with the session.
class SecretaryStoreSignOutWork : public QObject, public SessionBoundWork
{
    Q_OBJECT

public:
    explicit SecretaryStoreSignOutWork(SecretaryStore& store);

    QCoro::Task<> finish() override;

private:
    QPointer<SecretaryStore> m_store;
};
