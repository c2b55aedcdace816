#pragma once

#include "Core/Base/Result.h"

#include <QString>

// The desktop's accessibility bus (AT-SPI). While it is disabled, applications do not publish
// their interface, so text fields and their contents cannot be read.
class AccessibilityBus
{
public:
    virtual ~AccessibilityBus() = default;
    virtual bool isEnabled() const = 0;
    // Turns the bus on for the session; the error says why it could not be done.
    virtual Result<void, QString> enable() = 0;
};
