#pragma once

#include "Platform/SessionCapabilities.h"

// Finds out what the current graphical session allows. Cheap enough to call on every refresh.
class SessionProbe
{
public:
    virtual ~SessionProbe() = default;
    virtual SessionCapabilities probe() const = 0;
};
