#pragma once

#include "Platform/InstanceChannel.h"
#include "Platform/Linux/InstanceRecord.h"

#include <QDBusConnection>

// One instance per user over the D-Bus session bus. The first process owns a well-known bus name
// and exports io.kestro.Kestro at /io/kestro/Kestro; later processes call it. The session bus
// admits only the user's own processes, which is the whole of the access check here: what
// arrives is handed on as text, and the application checks it. The first instance also holds the
// instance record, so a later process on another bus, or on none, knows that one runs (and says
// how to reach it) instead of starting a second one.
class DBusInstanceChannel : public InstanceChannel
{
    Q_OBJECT

public:
    static constexpr auto kDefaultServiceName = "io.kestro.Kestro";
    static constexpr auto kObjectPath = "/io/kestro/Kestro";
    static constexpr auto kInterfaceName = "io.kestro.Kestro";

    explicit DBusInstanceChannel(const QString& serviceName = QString::fromLatin1(kDefaultServiceName),
                                 QDBusConnection connection = QDBusConnection::sessionBus(),
                                 const QString& recordPath = InstanceRecord::standardPath(),
                                 QObject* parent = nullptr);
    ~DBusInstanceChannel() override;

    bool claim() override;
    // Blocking calls with a short ceiling: only a later process, about to exit, makes them.
    bool forwardUrl(const QString& url) override;
    bool requestActivation() override;
    QString unreachableNote() const override;

private:
    enum class BusClaim
    {
        Claimed,
        Taken,
        Unavailable
    };

    BusClaim claimBusName();
    bool callFirstInstance(const QString& method, const QVariantList& arguments);

    QString m_serviceName;
    QDBusConnection m_connection;
    InstanceRecord m_record;
    bool m_claimed = false;
};
