#include "Platform/Linux/DBusInstanceChannel.h"

#include "Core/Base/LogCategory.h"
#include "Platform/Linux/InstanceChannelAdaptor.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

KESTRO_LOGGING_CATEGORY(lcInstanceChannel, "InstanceChannel")

namespace {

constexpr int kCallTimeoutMs = 5000;

} // namespace

DBusInstanceChannel::DBusInstanceChannel(const QString& serviceName, QDBusConnection connection,
                                         QObject* parent)
    : InstanceChannel(parent), m_serviceName(serviceName), m_connection(std::move(connection))
{
    // Exported only once the channel is claimed.
    new InstanceChannelAdaptor(this);
}

DBusInstanceChannel::~DBusInstanceChannel()
{
    if (!m_claimed) {
        return;
    }
    m_connection.unregisterService(m_serviceName);
    m_connection.unregisterObject(QString::fromLatin1(kObjectPath));
}

bool DBusInstanceChannel::claim()
{
    if (m_claimed) {
        return true;
    }
    // Without a way to ask, no other instance is known: this process runs as the first one, only
    // without hearing from later ones.
    if (!m_connection.isConnected()) {
        qCWarning(lcInstanceChannel) << "No session bus; running without the single-instance channel:"
                                     << m_connection.lastError().message();
        return true;
    }
    // The object is in place before the name is taken, so a later process that sees the name
    // can always reach it.
    if (!m_connection.registerObject(QString::fromLatin1(kObjectPath), this,
                                     QDBusConnection::ExportAdaptors)) {
        qCWarning(lcInstanceChannel) << "Cannot export" << kObjectPath
                                     << "; running without the single-instance channel";
        return true;
    }
    const auto reply =
        m_connection.interface()->registerService(m_serviceName, QDBusConnectionInterface::DontQueueService,
                                                  QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        m_connection.unregisterObject(QString::fromLatin1(kObjectPath));
        qCWarning(lcInstanceChannel) << "Cannot ask the session bus for" << m_serviceName << ":"
                                     << reply.error().message()
                                     << "; running without the single-instance channel";
        return true;
    }
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        m_connection.unregisterObject(QString::fromLatin1(kObjectPath));
        qCInfo(lcInstanceChannel) << "Another instance holds" << m_serviceName;
        return false;
    }
    m_claimed = true;
    qCInfo(lcInstanceChannel) << "First instance; listening as" << m_serviceName;
    return true;
}

bool DBusInstanceChannel::forwardUrl(const QString& url)
{
    return callFirstInstance(QStringLiteral("ForwardUrl"), {url});
}

bool DBusInstanceChannel::requestActivation()
{
    return callFirstInstance(QStringLiteral("Activate"), {});
}

bool DBusInstanceChannel::callFirstInstance(const QString& method, const QVariantList& arguments)
{
    if (!m_connection.isConnected()) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(m_serviceName, QString::fromLatin1(kObjectPath),
                                                       QString::fromLatin1(kInterfaceName), method);
    call.setArguments(arguments);
    // Only a running instance counts; never have the bus start one.
    call.setAutoStartService(false);
    const QDBusMessage reply = m_connection.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCWarning(lcInstanceChannel) << method << "not delivered:" << reply.errorName();
        return false;
    }
    return true;
}
