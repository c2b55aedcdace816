#pragma once

#include <QPointer>

class FakeInstanceChannel;

// What the session bus is to the real channels: the place where one channel at a time holds the
// application's name. Channels on the same bus behave like separate processes of one user.
class FakeInstanceBus
{
public:
    // The channel holding the name; a destroyed holder releases it, as an exiting process does.
    FakeInstanceChannel* owner() const { return m_owner; }
    bool tryClaim(FakeInstanceChannel* channel);

private:
    QPointer<FakeInstanceChannel> m_owner;
};
