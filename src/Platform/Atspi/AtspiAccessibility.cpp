#include "Platform/Atspi/AtspiAccessibility.h"

#include "Platform/Atspi/AtSpiAccessibilityBus.h"
#include "Platform/Atspi/AtspiSession.h"

#include <QtConcurrent/QtConcurrentRun>

AtspiAccessibility::AtspiAccessibility(QObject* parent) : Accessibility(parent)
{
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(-1);
}

AtspiAccessibility::~AtspiAccessibility()
{
    m_worker.waitForDone();
}

QFuture<bool> AtspiAccessibility::isBusEnabled()
{
    return QtConcurrent::run(&m_worker, [] {
        return AtSpiAccessibilityBus(QDBusConnection::sessionBus(), kCallTimeoutMs).isEnabled();
    });
}

QFuture<std::optional<AccessibleObject>> AtspiAccessibility::focusedObject(qint64 processId)
{
    return QtConcurrent::run(&m_worker,
                             [processId] { return AtspiSession::onThisThread().focusedObject(processId); });
}

QFuture<AccessibleSelection> AtspiAccessibility::focusedSelection(qint64 processId)
{
    return QtConcurrent::run(
        &m_worker, [processId] { return AtspiSession::onThisThread().focusedSelection(processId); });
}
