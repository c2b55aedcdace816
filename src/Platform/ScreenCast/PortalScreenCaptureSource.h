#pragma once

#include "Platform/ScreenCaptureSource.h"

class ScreenCastPortal;

// Captures of the portal's started session: the desktop's picker chooses what is recorded, so
// there is no list of targets; each stream reads the session's PipeWire node.
class PortalScreenCaptureSource : public ScreenCaptureSource
{
public:
    explicit PortalScreenCaptureSource(ScreenCastPortal& portal);

    QList<ScreenCaptureTarget> targets() override;
    std::unique_ptr<ScreenCaptureStream> createStream() override;

private:
    ScreenCastPortal& m_portal;
};
