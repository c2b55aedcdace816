#pragma once

#include "Platform/DesktopNotifier.h"

#include <QDBusConnection>

// Shows notifications through org.freedesktop.Notifications without waiting for the server.
class DBusDesktopNotifier : public DesktopNotifier
{
    Q_OBJECT

public:
    explicit DBusDesktopNotifier(QDBusConnection connection = QDBusConnection::sessionBus(),
                                 QObject* parent = nullptr);

    void notify(const QString& title, const QString& body) override;

private:
    QDBusConnection m_connection;
};
