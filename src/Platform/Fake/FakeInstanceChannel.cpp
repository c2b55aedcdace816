/*
 * Carries messages between channels on one bus by emitting signals on the channel that holds the
 * name. Another channel must have claimed the name first: with no holder, or when the sender is
 * the holder, forwardUrl() and requestActivation() return false and emit nothing.
 */
#include "Platform/Fake/FakeInstanceChannel.h"

#include "Platform/Fake/FakeInstanceBus.h"

FakeInstanceChannel::FakeInstanceChannel(FakeInstanceBus& bus, QObject* parent)
    : InstanceChannel(parent), m_bus(bus)
{}

bool FakeInstanceChannel::claim()
{
    return m_bus.tryClaim(this);
}

bool FakeInstanceChannel::forwardUrl(const QString& url)
{
    FakeInstanceChannel* first = firstInstance();
    if (!first) {
        return false;
    }
    // Emitted on the receiving channel, not on this one, so the slots connected to the first
    // instance run.
    Q_EMIT first->urlForwarded(url);
    return true;
}

bool FakeInstanceChannel::requestActivation()
{
    FakeInstanceChannel* first = firstInstance();
    if (!first) {
        return false;
    }
    Q_EMIT first->activationRequested();
    return true;
}

QString FakeInstanceChannel::unreachableNote() const
{
    return QStringLiteral("no first instance on the fake bus\n");
}

FakeInstanceChannel* FakeInstanceChannel::firstInstance() const
{
    // Like the real channel, the first instance is only reached through the bus, never by itself.
    FakeInstanceChannel* owner = m_bus.owner();
    return owner == this ? nullptr : owner;
}
