#pragma once

#include "Services/Network/NetworkPathSource.h"

#include <QNetworkInformation>

// The network path as Qt's network information backend sees it (NetworkManager over D-Bus, or
// GLib's monitor). No path is usable when the machine is disconnected or has only link-local
// connectivity; an unknown state counts as usable, so a machine without a backend is not
// reported offline forever. Loading the backend (a plugin, and a D-Bus call to NetworkManager) can
// wait until the application's first window is up: the path counts as usable until then.
class QtNetworkPathSource : public NetworkPathSource
{
    Q_OBJECT

public:
    enum class Backend
    {
        // Loaded by start().
        atStart,
        // Loaded by whichever of start() and loadBackend() comes last.
        whenAsked,
    };

    explicit QtNetworkPathSource(Backend backend = Backend::atStart, QObject* parent = nullptr);

    void start() override;
    bool isSatisfied() const override { return m_satisfied; }
    void loadBackend();

    static bool isUsable(QNetworkInformation::Reachability reachability);

private:
    void watch();
    void report(QNetworkInformation::Reachability reachability);

    bool m_satisfied = true;
    bool m_started = false;
    bool m_asked;
    bool m_watching = false;
};
