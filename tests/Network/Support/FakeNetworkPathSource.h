/*
 * Lets a test set network reachability by hand: report() stores the state before it emits, so a
 * slot that queries isSatisfied() already sees the new value.
 */
#pragma once

#include "Services/Network/NetworkPathSource.h"

// A network path whose reports the test sends.
class FakeNetworkPathSource : public NetworkPathSource
{
    Q_OBJECT

public:
    using NetworkPathSource::NetworkPathSource;

    void start() override { ++m_starts; }
    bool isSatisfied() const override { return m_satisfied; }

    void report(bool satisfied)
    {
        m_satisfied = satisfied;
        emit pathUpdated(satisfied);
    }
    int starts() const { return m_starts; }

private:
    bool m_satisfied = true;
    int m_starts = 0;
};
