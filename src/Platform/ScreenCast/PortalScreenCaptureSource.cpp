#include "Platform/ScreenCast/PortalScreenCaptureSource.h"

#include "Platform/ScreenCast/PipeWireScreenCaptureStream.h"

PortalScreenCaptureSource::PortalScreenCaptureSource(ScreenCastPortal& portal) : m_portal(portal) {}

QList<ScreenCaptureTarget> PortalScreenCaptureSource::targets()
{
    return {};
}

std::unique_ptr<ScreenCaptureStream> PortalScreenCaptureSource::createStream()
{
    return std::make_unique<PipeWireScreenCaptureStream>(m_portal);
}
