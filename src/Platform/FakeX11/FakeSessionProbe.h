#pragma once

#include "Platform/SessionProbe.h"

// Reports the capabilities the test sets.
class FakeSessionProbe : public SessionProbe
{
public:
    SessionCapabilities capabilities;

    SessionCapabilities probe() const override { return capabilities; }

    // An X11 session with every extension key watching and pasting need.
    static SessionCapabilities x11Session()
    {
        SessionCapabilities full;
        full.sessionType = SessionCapabilities::SessionType::X11;
        full.x11Display = true;
        full.xTest = true;
        full.xInput2 = true;
        return full;
    }
};
