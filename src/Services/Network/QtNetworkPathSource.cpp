#include "Services/Network/QtNetworkPathSource.h"

#include "Core/Base/AssignAndEmit.h"
#include "Core/Base/LogCategory.h"

KESTRO_LOGGING_CATEGORY(lcNetworkPath, "NetworkPath")

bool QtNetworkPathSource::isUsable(QNetworkInformation::Reachability reachability)
{
    using Reachability = QNetworkInformation::Reachability;
    return reachability != Reachability::Disconnected && reachability != Reachability::Local;
}

void QtNetworkPathSource::start()
{
    if (m_started) {
        return;
    }
    m_started = true;
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        qCInfo(lcNetworkPath) << "no network information backend; the network counts as usable";
        return;
    }
    QNetworkInformation* information = QNetworkInformation::instance();
    connect(information, &QNetworkInformation::reachabilityChanged, this, &QtNetworkPathSource::report);
    QMetaObject::invokeMethod(
        this, [this, information] { report(information->reachability()); }, Qt::QueuedConnection);
}

void QtNetworkPathSource::report(QNetworkInformation::Reachability reachability)
{
    assignAndEmit(this, m_satisfied, isUsable(reachability), &QtNetworkPathSource::pathUpdated);
}
