#pragma once

#include "Platform/InstanceChannel.h"

class FakeInstanceBus;

// Instance channel over a FakeInstanceBus. Messages reach the first instance synchronously, in
// the order they were sent. The bus must outlive its channels.
class FakeInstanceChannel : public InstanceChannel
{
    Q_OBJECT

public:
    explicit FakeInstanceChannel(FakeInstanceBus& bus, QObject* parent = nullptr);

    bool claim() override;
    bool forwardUrl(const QString& url) override;
    bool requestActivation() override;
    QString unreachableNote() const override;

private:
    FakeInstanceChannel* firstInstance() const;

    FakeInstanceBus& m_bus;
};
