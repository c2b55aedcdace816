/*
 * Offers the capture side of a portal session: no targets to list, and streams that share one
 * portal, one module and one scheduler, all held by the caller.
 */
#include "Platform/ScreenCast/PortalScreenCaptureSource.h"

#include "Platform/Modules/OnDemand.h"
#include "Platform/ScreenCast/ScreenCastPortal.h"

PortalScreenCaptureSource::PortalScreenCaptureSource(ScreenCastPortal& portal, PlatformModule& pipeWire,
                                                     Scheduler scheduler)
    : m_portal(portal), m_pipeWire(pipeWire), m_scheduler(std::move(scheduler))
{}

QList<ScreenCaptureTarget> PortalScreenCaptureSource::targets()
{
    return {};
}

std::unique_ptr<ScreenCaptureStream> PortalScreenCaptureSource::createStream()
{
    // The references are passed on, so the portal and the module must outlive this source.
    return std::make_unique<OnDemandScreenCaptureStream>(m_pipeWire, m_portal, m_scheduler);
}
