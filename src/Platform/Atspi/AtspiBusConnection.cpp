#include "Platform/Atspi/AtspiBusConnection.h"

#include "Platform/Atspi/AtspiNames.h"

#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QLoggingCategory>

#include <atomic>

Q_LOGGING_CATEGORY(lcAtspiBus, "kestro.Accessibility", QtInfoMsg)

using namespace AtspiNames;

namespace {

bool isUnanswered(const QDBusMessage& reply)
{
    const QString name = reply.errorName();
    return name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
           name == QLatin1String("org.freedesktop.DBus.Error.Timeout") ||
           name == QLatin1String("org.freedesktop.DBus.Error.TimedOut");
}

QString uniqueConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("kestro-accessibility-%1").arg(counter++);
}

} // namespace

AtspiBusConnection::AtspiBusConnection(AtspiEventReceiver::Sink events, QDBusConnection sessionBus)
    : m_receiver(std::move(events)), m_sessionBus(std::move(sessionBus)),
      m_connectionName(uniqueConnectionName())
{}

AtspiBusConnection::~AtspiBusConnection()
{
    if (m_connected) {
        QDBusConnection::disconnectFromBus(m_connectionName);
    }
}

void AtspiBusConnection::begin(std::chrono::steady_clock::time_point deadline)
{
    m_deadline = deadline;
    m_timedOut = false;
}

int AtspiBusConnection::timeLeftMs()
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - std::chrono::steady_clock::now());
    return int(std::min<qint64>(left.count(), kCallTimeoutMs));
}

std::optional<QVariantList> AtspiBusConnection::call(const QDBusConnection& connection, QDBusMessage message)
{
    const int timeout = timeLeftMs();
    if (m_timedOut || timeout <= 0) {
        m_timedOut = true;
        return std::nullopt;
    }
    const QDBusMessage reply = connection.call(message, QDBus::Block, timeout);
    if (reply.type() == QDBusMessage::ReplyMessage) {
        return reply.arguments();
    }
    if (isUnanswered(reply) || timeLeftMs() <= 0) {
        qCDebug(lcAtspiBus) << "No answer from" << message.service() << message.member();
        m_timedOut = true;
    }
    return std::nullopt;
}

std::optional<QDBusConnection> AtspiBusConnection::bus()
{
    if (m_connected) {
        QDBusConnection connection(m_connectionName);
        if (connection.isConnected()) {
            return connection;
        }
        // The bus went away (its launcher restarted): connect again to the new one.
        QDBusConnection::disconnectFromBus(m_connectionName);
        m_connected = false;
    }
    if (!m_sessionBus.isConnected()) {
        return std::nullopt;
    }
    const auto message =
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const std::optional<QVariantList> address = call(m_sessionBus, message);
    if (!address || address->isEmpty()) {
        return std::nullopt;
    }
    QDBusConnection connection =
        QDBusConnection::connectToBus(address->constFirst().toString(), m_connectionName);
    if (!connection.isConnected()) {
        qCInfo(lcAtspiBus) << "The accessibility bus refused the connection:"
                           << connection.lastError().message();
        QDBusConnection::disconnectFromBus(m_connectionName);
        return std::nullopt;
    }
    m_connected = true;
    // Subscriptions belong to a connection: a new one takes over those of the old.
    for (const QString& kind : std::as_const(m_watched)) {
        subscribe(connection, kind);
    }
    return connection;
}

std::optional<QVariantList> AtspiBusConnection::callObject(const AccessibleRef& object, const char* interface,
                                                           const char* method, const QVariantList& arguments)
{
    const std::optional<QDBusConnection> connection = bus();
    if (!connection) {
        return std::nullopt;
    }
    auto message = QDBusMessage::createMethodCall(object.service, object.path, QLatin1String(interface),
                                                  QLatin1String(method));
    message.setArguments(arguments);
    return call(*connection, message);
}

std::optional<QVariant> AtspiBusConnection::property(const AccessibleRef& object, const char* interface,
                                                     const char* name)
{
    const std::optional<QVariantList> reply =
        callObject(object, kProperties, "Get", {QLatin1String(interface), QLatin1String(name)});
    if (!reply || reply->isEmpty()) {
        return std::nullopt;
    }
    return reply->constFirst().value<QDBusVariant>().variant();
}

std::optional<bool> AtspiBusConnection::isBusEnabled()
{
    if (!m_sessionBus.isConnected()) {
        return std::nullopt;
    }
    auto message =
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QLatin1String(kProperties), QStringLiteral("Get"));
    message << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled");
    const std::optional<QVariantList> reply = call(m_sessionBus, message);
    if (!reply || reply->isEmpty()) {
        return std::nullopt;
    }
    return reply->constFirst().value<QDBusVariant>().variant().toBool();
}

bool AtspiBusConnection::announceScreenReader()
{
    if (!m_sessionBus.isConnected()) {
        return false;
    }
    bool accepted = true;
    for (const char* property : {"IsEnabled", "ScreenReaderEnabled"}) {
        auto message =
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                           QLatin1String(kProperties), QStringLiteral("Set"));
        message << QStringLiteral("org.a11y.Status") << QLatin1String(property)
                << QVariant::fromValue(QDBusVariant(true));
        accepted = call(m_sessionBus, message).has_value() && accepted;
    }
    return accepted;
}

bool AtspiBusConnection::watchEvents(const QString& kind)
{
    if (AtspiEventReceiver::signalOf(kind).first.isEmpty()) {
        return false;
    }
    const std::optional<QDBusConnection> connection = bus();
    if (!connection || !subscribe(*connection, kind)) {
        return false;
    }
    if (!m_watched.contains(kind)) {
        m_watched.append(kind);
    }
    return true;
}

bool AtspiBusConnection::subscribe(const QDBusConnection& connection, const QString& kind)
{
    const auto [interface, member] = AtspiEventReceiver::signalOf(kind);
    if (!connection.isConnected() ||
        !QDBusConnection(connection)
             .connect(QString(), QString(), interface, member, &m_receiver, SLOT(receive(QDBusMessage)))) {
        return false;
    }
    // Toolkits send only the events some client has asked the registry for.
    auto message =
        QDBusMessage::createMethodCall(QLatin1String(kRegistry), QStringLiteral("/org/a11y/atspi/registry"),
                                       QLatin1String(kRegistry), QStringLiteral("RegisterEvent"));
    message << kind;
    return call(connection, message).has_value();
}

QDBusMessage AtspiBusConnection::objectMessage(const AccessibleRef& object, const char* interface,
                                               const char* method, const QVariantList& arguments)
{
    auto message = QDBusMessage::createMethodCall(object.service, object.path, QLatin1String(interface),
                                                  QLatin1String(method));
    message.setArguments(arguments);
    return message;
}

QList<std::optional<QVariantList>> AtspiBusConnection::callAll(const QList<QDBusMessage>& messages)
{
    QList<std::optional<QVariantList>> answers(messages.size());
    const std::optional<QDBusConnection> connection = bus();
    const int timeout = timeLeftMs();
    if (!connection || m_timedOut || timeout <= 0) {
        m_timedOut = m_timedOut || timeout <= 0;
        return answers;
    }
    QList<QDBusPendingCall> pending;
    pending.reserve(messages.size());
    for (const QDBusMessage& message : messages) {
        pending.append(connection->asyncCall(message, timeout));
    }
    for (qsizetype i = 0; i < pending.size(); ++i) {
        pending[i].waitForFinished();
        const QDBusMessage reply = pending[i].reply();
        if (reply.type() == QDBusMessage::ReplyMessage) {
            answers[i] = reply.arguments();
        } else if (isUnanswered(reply)) {
            m_timedOut = true;
        }
    }
    return answers;
}

std::optional<QVariantList> AtspiBusConnection::callBusDaemon(const QString& method,
                                                              const QVariantList& arguments)
{
    const std::optional<QDBusConnection> connection = bus();
    if (!connection) {
        return std::nullopt;
    }
    auto message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                  QStringLiteral("/org/freedesktop/DBus"),
                                                  QStringLiteral("org.freedesktop.DBus"), method);
    message.setArguments(arguments);
    return call(*connection, message);
}
