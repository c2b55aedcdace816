#pragma once

#include "Platform/SessionProbe.h"

// Reports the capabilities the test sets.
class FakeSessionProbe : public SessionProbe
{
public:
    SessionCapabilities capabilities;

    SessionCapabilities probe() const override { return capabilities; }
};
