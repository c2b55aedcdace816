#include "Services/Network/NetworkMonitor.h"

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
    m_isConnected = connected;
    emit isConnectedChanged(m_isConnected);
}
