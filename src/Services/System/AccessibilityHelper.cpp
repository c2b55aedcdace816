#include "Services/System/AccessibilityHelper.h"

#include "Platform/AccessibilityBus.h"
#include "Platform/SessionInputNote.h"
#include "Platform/SessionProbe.h"

AccessibilityHelper::AccessibilityHelper(const SessionProbe& session, AccessibilityBus& bus)
    : m_session(session), m_bus(bus)
{}

bool AccessibilityHelper::isTrusted() const
{
    const SessionCapabilities capabilities = m_session.probe();
    return capabilities.canSynthesizeInput() && capabilities.canObserveKeys();
}

QString AccessibilityHelper::untrustedNote() const
{
    return SessionInputNote::text(m_session.probe());
}

QString AccessibilityHelper::inputRoad() const
{
    return SessionInputNote::road(m_session.probe());
}

bool AccessibilityHelper::isAccessibilityBusEnabled() const
{
    return m_bus.isEnabled();
}

Result<void, QString> AccessibilityHelper::promptIfNeeded()
{
    if (m_bus.isEnabled()) {
        return {};
    }
    return m_bus.enable();
}
