#pragma once

#include <QDBusContext>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A minimal org.freedesktop.Notifications server that remembers what it was asked to show, and by
// whom: the test session's bus is shared by every test running at the time, so an application under
// another test may ask it too.
class RecordingNotificationServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call
    {
        QString sender;
        QString appName;
        QString summary;
        QString body;
        int expireTimeout = 0;
        uint replacesId = 0;
    };

    QList<Call> calls;

public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout)
    {
        Q_UNUSED(appIcon);
        Q_UNUSED(actions);
        Q_UNUSED(hints);
        calls.append({message().service(), appName, summary, body, expireTimeout, replacesId});
        return static_cast<uint>(calls.size());
    }
};
