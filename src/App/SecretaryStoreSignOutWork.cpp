#include "App/SecretaryStoreSignOutWork.h"

#include "Services/MeetingStore/SecretaryStore.h"

SecretaryStoreSignOutWork::SecretaryStoreSignOutWork(SecretaryStore& store) : QObject(&store), m_store(&store)
{}

QCoro::Task<> SecretaryStoreSignOutWork::finish()
{
    if (!m_store) {
        co_return;
    }
    SecretaryStore* store = m_store;
    co_await store->finishForSignOut();
}
