#include "Platform/ScreenCast/PortalScreenCaptureSource.h"

#include "Platform/ScreenCast/PipeWireScreenCaptureStream.h"

PortalScreenCaptureSource::PortalScreenCaptureSource(ScreenCastPortal& portal, Scheduler scheduler)
    : m_portal(portal), m_scheduler(std::move(scheduler))
{}

QList<ScreenCaptureTarget> PortalScreenCaptureSource::targets()
{
    return {};
}

std::unique_ptr<ScreenCaptureStream> PortalScreenCaptureSource::createStream()
{
    return std::make_unique<PipeWireScreenCaptureStream>(m_portal, m_scheduler);
}
