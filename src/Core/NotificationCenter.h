#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// In-process notification centre: named notifications with an object and user info, delivered
// synchronously on the posting thread (main thread) to every observer of that name, in the order
// they subscribed. The composition root owns the one centre of the process and hands it to the
// services that post or observe.
class NotificationCenter : public QObject
{
    Q_OBJECT

public:
    struct Notification
    {
        QString name;
        QVariant object;
        QVariantMap userInfo;
    };

    // Names used across the application.
    static constexpr auto oauthCallback = "io.kestro.oauthCallback";
    static constexpr auto openSharedMeeting = "io.kestro.openSharedMeeting";
    static constexpr auto kesBrainSettingsChanged = "KesBrainSettingsChanged";

    using QObject::QObject;

    void post(const QString& name, const QVariant& object = {}, const QVariantMap& userInfo = {});

    // Calls handler for every later notification of that name while context lives.
    QMetaObject::Connection addObserver(const QString& name, const QObject* context,
                                        std::function<void(const Notification&)> handler,
                                        Qt::ConnectionType type = Qt::AutoConnection);

Q_SIGNALS:
    void posted(const NotificationCenter::Notification& notification);
};

Q_DECLARE_METATYPE(NotificationCenter::Notification)
