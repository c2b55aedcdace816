#include "Platform/Linux/DBusInstanceChannel.h"

#include "Core/Base/LogCategory.h"
#include "Platform/Linux/InstanceChannelAdaptor.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QRegularExpression>

KESTRO_LOGGING_CATEGORY(lcInstanceChannel, "InstanceChannel")

namespace {

constexpr int kCallTimeoutMs = 5000;

// The program as the user started it (a build's path, or the name found on the PATH), written so
// a shell reads it back as one word.
QString startedProgram()
{
    const QString program = QCoreApplication::arguments().value(0, QStringLiteral("kestro"));
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+-]+$"));
    if (plain.match(program).hasMatch()) {
        return program;
    }
    QString quoted = program;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

DBusInstanceChannel::DBusInstanceChannel(const QString& serviceName, QDBusConnection connection,
                                         const QString& recordPath, QObject* parent)
    : InstanceChannel(parent), m_serviceName(serviceName), m_connection(std::move(connection)),
      m_record(recordPath)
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

// The record first: a first instance on another bus, or on none, holds it, and this process is then
// a later one without ever taking the name on its own bus.
bool DBusInstanceChannel::claim()
{
    if (m_claimed) {
        return true;
    }
    if (!m_record.hold(m_connection.isConnected(), qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"))) {
        qCInfo(lcInstanceChannel) << "Another instance holds the instance record";
        return false;
    }
    const BusClaim bus = claimBusName();
    if (bus == BusClaim::Taken) {
        m_record.release();
        return false;
    }
    m_claimed = bus == BusClaim::Claimed;
    return true;
}

DBusInstanceChannel::BusClaim DBusInstanceChannel::claimBusName()
{
    // Without a way to ask, no other instance is known on a bus: this process runs as the first one,
    // only without hearing from later ones.
    if (!m_connection.isConnected()) {
        qCWarning(lcInstanceChannel) << "No session bus; running without the single-instance channel:"
                                     << m_connection.lastError().message();
        return BusClaim::Unavailable;
    }
    // The object is in place before the name is taken, so a later process that sees the name
    // can always reach it.
    if (!m_connection.registerObject(QString::fromLatin1(kObjectPath), this,
                                     QDBusConnection::ExportAdaptors)) {
        qCWarning(lcInstanceChannel) << "Cannot export" << kObjectPath
                                     << "; running without the single-instance channel";
        return BusClaim::Unavailable;
    }
    const auto reply =
        m_connection.interface()->registerService(m_serviceName, QDBusConnectionInterface::DontQueueService,
                                                  QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        m_connection.unregisterObject(QString::fromLatin1(kObjectPath));
        qCWarning(lcInstanceChannel) << "Cannot ask the session bus for" << m_serviceName << ":"
                                     << reply.error().message()
                                     << "; running without the single-instance channel";
        return BusClaim::Unavailable;
    }
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        m_connection.unregisterObject(QString::fromLatin1(kObjectPath));
        qCInfo(lcInstanceChannel) << "Another instance holds" << m_serviceName;
        return BusClaim::Taken;
    }
    qCInfo(lcInstanceChannel) << "First instance; listening as" << m_serviceName;
    return BusClaim::Claimed;
}

bool DBusInstanceChannel::forwardUrl(const QString& url)
{
    return callFirstInstance(QStringLiteral("ForwardUrl"), {url});
}

bool DBusInstanceChannel::requestActivation()
{
    return callFirstInstance(QStringLiteral("Activate"), {});
}

QString DBusInstanceChannel::unreachableNote() const
{
    const std::optional<InstanceRecord::Holder> holder = m_record.holder();
    if (!holder) {
        return QStringLiteral(
            "kestro: the running Kestro did not answer on this session bus; nothing was handed to "
            "it.\n");
    }
    const QString running = holder->pid > 0
                                ? QStringLiteral("Kestro already runs (process %1)").arg(holder->pid)
                                : QStringLiteral("Kestro already runs");
    if (!holder->onBus) {
        return QStringLiteral(
                   "kestro: %1 without a session bus, so nothing can be handed to it. Quit it and start it "
                   "again on a session bus (dbus-run-session -- %2).\n")
            .arg(running, startedProgram());
    }
    if (holder->busAddress.isEmpty()) {
        return QStringLiteral(
                   "kestro: %1 on the desktop session's own bus, which this process cannot reach, so "
                   "nothing was handed to it. Run the same command in a terminal of that session.\n")
            .arg(running);
    }
    return QStringLiteral(
               "kestro: %1 on another session bus, which this process cannot reach, so nothing was "
               "handed to it. Run the same command on that bus:\n"
               "    DBUS_SESSION_BUS_ADDRESS='%2' %3 [URL]\n")
        .arg(running, holder->busAddress, startedProgram());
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
