#pragma once

#include "Platform/DesktopNotifier.h"

#include <QDBusConnection>
#include <QHash>
#include <QSet>

class QDBusPendingCallWatcher;

// Shows notifications through org.freedesktop.Notifications without waiting for the server. A
// notification with an identifier names the server's id of the last one shown under it as the
// one to replace; until the server has answered with that id, a newer one under the same
// identifier waits (only the newest waits).
class DBusDesktopNotifier : public DesktopNotifier
{
    Q_OBJECT

public:
    explicit DBusDesktopNotifier(QDBusConnection connection = QDBusConnection::sessionBus(),
                                 QObject* parent = nullptr);

    void notify(const QString& title, const QString& body) override;
    void notify(const QString& identifier, const QString& title, const QString& body) override;

private:
    struct Waiting
    {
        QString title;
        QString body;
    };

    void send(const QString& identifier, const QString& title, const QString& body);
    void answered(const QString& identifier, QDBusPendingCallWatcher* finished);

    QDBusConnection m_connection;
    QHash<QString, uint> m_shownIds;
    QSet<QString> m_unanswered;
    QHash<QString, Waiting> m_waiting;
};
