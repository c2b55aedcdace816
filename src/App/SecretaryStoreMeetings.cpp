#include "App/SecretaryStoreMeetings.h"

#include "Services/MeetingStore/SecretaryStore.h"

SecretaryStoreMeetings::SecretaryStoreMeetings(SecretaryStore& store, QObject* parent)
    : MeetingsListing(parent), m_store(&store)
{
    connect(&store, &SecretaryStore::meetingsChanged, this, &MeetingsListing::meetingsChanged);
}

QList<Meeting> SecretaryStoreMeetings::meetings() const
{
    return m_store ? m_store->meetings() : QList<Meeting>();
}

bool SecretaryStoreMeetings::isMock() const
{
    return m_store && m_store->isMock();
}

QCoro::Task<> SecretaryStoreMeetings::loadIfNeeded()
{
    if (QPointer<SecretaryStore> store = m_store) {
        co_await store->loadIfNeeded();
    }
}
