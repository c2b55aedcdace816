/*
 * Sends every notification through one shared signal, and each observer's connection filters by
 * name.
 */
#include "Core/NotificationCenter.h"

void NotificationCenter::post(const QString& name, const QVariant& object, const QVariantMap& userInfo)
{
    Q_EMIT posted(Notification{name, object, userInfo});
}

QMetaObject::Connection NotificationCenter::addObserver(const QString& name, const QObject* context,
                                                        std::function<void(const Notification&)> handler,
                                                        Qt::ConnectionType type)
{
    // Passing context as the receiver ends the connection when it is destroyed, and its thread
    // decides whether an automatic connection calls directly or queues.
    return connect(
        this, &NotificationCenter::posted, context,
        [name, handler = std::move(handler)](const Notification& notification) {
            if (notification.name == name) {
                handler(notification);
            }
        },
        type);
}
