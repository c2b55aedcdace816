#include "Platform/Atspi/AtspiAccessibility.h"

#include "Platform/Atspi/AtspiSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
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
        QDBusMessage get = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled");
        const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, kCallTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            return false;
        }
        return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
    });
}

QFuture<std::optional<AccessibleObject>> AtspiAccessibility::focusedObject()
{
    return QtConcurrent::run(&m_worker, [] { return AtspiSession::onThisThread().focusedObject(); });
}

QFuture<AccessibleSelection> AtspiAccessibility::focusedSelection()
{
    return QtConcurrent::run(&m_worker, [] { return AtspiSession::onThisThread().focusedSelection(); });
}
