#pragma once

#include "Services/Network/NetworkPathSource.h"

#include <QNetworkInformation>

// The network path as Qt's network information backend sees it (NetworkManager over D-Bus, or
// GLib's monitor). No path is usable when the machine is disconnected or has only link-local
// connectivity; an unknown state counts as usable, so a machine without a backend is not
// reported offline forever.
class QtNetworkPathSource : public NetworkPathSource
{
    Q_OBJECT

public:
    using NetworkPathSource::NetworkPathSource;

    void start() override;
    bool isSatisfied() const override { return m_satisfied; }

    static bool isUsable(QNetworkInformation::Reachability reachability);

private:
    void report(QNetworkInformation::Reachability reachability);

    bool m_satisfied = true;
    bool m_started = false;
};
