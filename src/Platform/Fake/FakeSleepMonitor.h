#pragma once

#include "Platform/SystemSleepMonitor.h"

// A sleep monitor the test drives by hand.
class FakeSleepMonitor : public SystemSleepMonitor
{
    Q_OBJECT

public:
    using SystemSleepMonitor::SystemSleepMonitor;

    void sleep() { emit willSleep(); }
    void wake() { emit didWake(); }
};
