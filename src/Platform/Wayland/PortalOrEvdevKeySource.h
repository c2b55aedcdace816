#pragma once

#include "Platform/KeyEventSource.h"

#include <memory>

class PortalShortcutKeySource;

// The keys through the desktop portal's global shortcuts, and through the keyboards' evdev devices
// while the desktop declines them or its portal fails (KDE Plasma 5.27 offers the portal but binds
// nothing through it): a user who may read the devices keeps the push-to-talk key there. The evdev
// source listens only while the portal's state is Refused, Unavailable or Unanswered, so no key arrives
// twice.
class PortalOrEvdevKeySource : public KeyEventSource
{
    Q_OBJECT

public:
    PortalOrEvdevKeySource(std::unique_ptr<PortalShortcutKeySource> portal,
                           std::unique_ptr<KeyEventSource> evdev, QObject* parent = nullptr);
    ~PortalOrEvdevKeySource() override;

    PortalShortcutKeySource& portal() { return *m_portal; }
    bool readsDevices() const { return m_evdevAcquired; }
    // The devices' while they are read; none while the portal gives the keys (it shows only those
    // of its shortcuts).
    std::optional<quint32> heldModifiers() const override
    {
        return m_evdevAcquired ? m_evdev->heldModifiers() : std::nullopt;
    }

protected:
    bool startListening() override;
    void stopListening() override;

private:
    void followPortal();
    void setDevicesRead(bool read);

    std::unique_ptr<PortalShortcutKeySource> m_portal;
    std::unique_ptr<KeyEventSource> m_evdev;
    bool m_evdevAcquired = false;
};
