/*
 * Emits the wake signal on demand and only counts start() calls, with no system events involved.
 */
#pragma once

#include "Services/Network/WakeSource.h"

// Wake events the test sends.
class FakeWakeSource : public WakeSource
{
    Q_OBJECT

public:
    using WakeSource::WakeSource;

    void start() override { ++m_starts; }
    void wake() { emit woke(); }
    int starts() const { return m_starts; }

private:
    int m_starts = 0;
};
