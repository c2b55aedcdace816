/*
 * Feeds Qt's reachability into pathUpdated(). start() and loadBackend() each set one flag and call
 * watch(), which goes on only once both are set, so either may come first.
 */
#include "Services/Network/QtNetworkPathSource.h"

#include "Core/Base/AssignAndEmit.h"
#include "Core/Base/LogCategory.h"

KESTRO_LOGGING_CATEGORY(lcNetworkPath, "NetworkPath")

bool QtNetworkPathSource::isUsable(QNetworkInformation::Reachability reachability)
{
    using Reachability = QNetworkInformation::Reachability;
    // Unknown, Site and Online remain, and all three count as usable.
    return reachability != Reachability::Disconnected && reachability != Reachability::Local;
}

QtNetworkPathSource::QtNetworkPathSource(Backend backend, QObject* parent)
    : NetworkPathSource(parent), m_asked(backend == Backend::atStart)
{}

void QtNetworkPathSource::start()
{
    m_started = true;
    watch();
}

void QtNetworkPathSource::loadBackend()
{
    m_asked = true;
    watch();
}

void QtNetworkPathSource::watch()
{
    if (!m_started || !m_asked || m_watching) {
        return;
    }
    // Set before the load, so a failed load is not tried again and the signal is never connected
    // twice.
    m_watching = true;
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        qCInfo(lcNetworkPath) << "no network information backend; the network counts as usable";
        return;
    }
    QNetworkInformation* information = QNetworkInformation::instance();
    connect(information, &QNetworkInformation::reachabilityChanged, this, &QtNetworkPathSource::report);
    // Queued, so the first report comes after start() has returned; the state is read at that
    // later turn, not now.
    QMetaObject::invokeMethod(
        this, [this, information] { report(information->reachability()); }, Qt::QueuedConnection);
}

void QtNetworkPathSource::report(QNetworkInformation::Reachability reachability)
{
    assignAndEmit(this, m_satisfied, isUsable(reachability), &QtNetworkPathSource::pathUpdated);
}
