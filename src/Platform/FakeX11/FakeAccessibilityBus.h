#pragma once

#include "Platform/AccessibilityBus.h"

// An accessibility switch held in memory; enable() fails with failure when that is set.
class FakeAccessibilityBus : public AccessibilityBus
{
public:
    bool enabled = false;
    QString failure;
    int enableCalls = 0;

    bool isEnabled() const override { return enabled; }
    Result<void, QString> enable() override
    {
        ++enableCalls;
        if (!failure.isEmpty()) {
            return makeError(failure);
        }
        enabled = true;
        return {};
    }
};
