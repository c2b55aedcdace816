#include "Services/Network/NetworkMonitor.h"

#include "Core/Base/AssignAndEmit.h"
#include "Services/Network/QtNetworkPathSource.h"

namespace {

std::unique_ptr<NetworkPathSource> systemSource(bool previewHostMode)
{
    return previewHostMode ? nullptr : std::make_unique<QtNetworkPathSource>();
}

} // namespace

NetworkMonitor::NetworkMonitor(bool previewHostMode, QObject* parent)
    : NetworkMonitor(systemSource(previewHostMode), parent)
{}

NetworkMonitor::NetworkMonitor(std::unique_ptr<NetworkPathSource> source, QObject* parent)
    : NetworkReachabilityObserving(parent), m_source(std::move(source))
{
    if (!m_source) {
        return;
    }
    // Queued, so a report handed over after this object is gone reaches nobody.
    connect(m_source.get(), &NetworkPathSource::pathUpdated, this, &NetworkMonitor::setConnected,
            Qt::QueuedConnection);
    m_source->start();
}

NetworkMonitor::~NetworkMonitor() = default;

void NetworkMonitor::setConnected(bool connected)
{
    assignAndEmit(this, m_isConnected, connected, &NetworkMonitor::isConnectedChanged);
}
