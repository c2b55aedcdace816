#pragma once

#include "Core/Base/Scheduler.h"
#include "Platform/ScreenCaptureSource.h"

class PlatformModule;
class ScreenCastPortal;

// Captures of the portal's started session: the desktop's picker chooses what is recorded, so
// there is no list of targets; each stream reads the session's PipeWire node through the module
// kestro-pipewire (`pipeWire`), loaded at the first start.
class PortalScreenCaptureSource : public ScreenCaptureSource
{
public:
    // `scheduler` counts each stream's wait for its first picture.
    PortalScreenCaptureSource(ScreenCastPortal& portal, PlatformModule& pipeWire,
                              Scheduler scheduler = timerScheduler());

    QList<ScreenCaptureTarget> targets() override;
    std::unique_ptr<ScreenCaptureStream> createStream() override;

private:
    ScreenCastPortal& m_portal;
    PlatformModule& m_pipeWire;
    Scheduler m_scheduler;
};
