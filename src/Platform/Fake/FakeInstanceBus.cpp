/*
 * Grants the name to the first channel that claims it; the holder may claim again, and others are
 * refused while it lives.
 */
#include "Platform/Fake/FakeInstanceBus.h"

#include "Platform/Fake/FakeInstanceChannel.h"

bool FakeInstanceBus::tryClaim(FakeInstanceChannel* channel)
{
    if (m_owner) {
        return m_owner == channel;
    }
    m_owner = channel;
    return true;
}
