#include "Platform/Wayland/PortalOrEvdevKeySource.h"

#include "Core/Base/LogCategory.h"
#include "Platform/Wayland/PortalShortcutKeySource.h"

KESTRO_LOGGING_CATEGORY(lcPortalOrEvdev, "KeyRoute")

PortalOrEvdevKeySource::PortalOrEvdevKeySource(std::unique_ptr<PortalShortcutKeySource> portal,
                                               std::unique_ptr<KeyEventSource> evdev, QObject* parent)
    : KeyEventSource(parent), m_portal(std::move(portal)), m_evdev(std::move(evdev))
{
    connect(m_portal.get(), &KeyEventSource::keyEvent, this, &KeyEventSource::keyEvent);
    connect(m_evdev.get(), &KeyEventSource::keyEvent, this, &KeyEventSource::keyEvent);
    connect(m_portal.get(), &PortalShortcutKeySource::stateChanged, this, [this] { followPortal(); });
}

PortalOrEvdevKeySource::~PortalOrEvdevKeySource()
{
    if (isListening()) {
        stopListening();
    }
}

bool PortalOrEvdevKeySource::startListening()
{
    // A portal that is missing still counts: the devices are read instead.
    m_portal->acquire();
    followPortal();
    return true;
}

void PortalOrEvdevKeySource::stopListening()
{
    setDevicesRead(false);
    m_portal->release();
}

// While the portal binds, the devices stay as they were: a retry of a portal that left the last
// attempt unanswered keeps reading them, so a key held meanwhile still gets its release.
void PortalOrEvdevKeySource::followPortal()
{
    const PortalShortcutKeySource::State state = m_portal->state();
    if (state == PortalShortcutKeySource::State::Binding) {
        return;
    }
    setDevicesRead(state == PortalShortcutKeySource::State::Refused ||
                   state == PortalShortcutKeySource::State::Unavailable ||
                   state == PortalShortcutKeySource::State::Unanswered);
}

void PortalOrEvdevKeySource::setDevicesRead(bool read)
{
    if (read == m_evdevAcquired) {
        return;
    }
    m_evdevAcquired = read;
    if (read) {
        qCInfo(lcPortalOrEvdev) << "The desktop gives no global shortcut: keys from the keyboards' evdev "
                                   "devices";
        m_evdev->acquire();
        return;
    }
    m_evdev->release();
}
