#pragma once

#include "Core/Protocols/MeetingsListing.h"

#include <QPointer>

class SecretaryStore;

// The meeting store's list as the usage figures read it. Follows the store's changes; with the
// store gone it lists nothing.
class SecretaryStoreMeetings : public MeetingsListing
{
    Q_OBJECT

public:
    explicit SecretaryStoreMeetings(SecretaryStore& store, QObject* parent = nullptr);

    QList<Meeting> meetings() const override;
    bool isMock() const override;
    QCoro::Task<> loadIfNeeded() override;

private:
    QPointer<SecretaryStore> m_store;
};
