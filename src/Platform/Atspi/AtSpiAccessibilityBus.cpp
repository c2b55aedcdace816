#include "Platform/Atspi/AtSpiAccessibilityBus.h"

#include <QDBusMessage>
#include <QDBusVariant>

namespace {

constexpr auto kService = "org.a11y.Bus";
constexpr auto kPath = "/org/a11y/bus";
constexpr auto kStatusInterface = "org.a11y.Status";
constexpr auto kPropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr auto kProperty = "IsEnabled";

QDBusMessage propertyCall(const char* method)
{
    auto message = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                                  QLatin1String(kPropertiesInterface), QLatin1String(method));
    return message;
}

} // namespace

AtSpiAccessibilityBus::AtSpiAccessibilityBus(QDBusConnection connection, int timeoutMs)
    : m_connection(std::move(connection)), m_timeoutMs(timeoutMs)
{}

bool AtSpiAccessibilityBus::isEnabled() const
{
    if (!m_connection.isConnected()) {
        return false;
    }
    auto message = propertyCall("Get");
    message << QLatin1String(kStatusInterface) << QLatin1String(kProperty);
    const QDBusMessage reply = m_connection.call(message, QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return false;
    }
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

Result<void, QString> AtSpiAccessibilityBus::enable()
{
    if (!m_connection.isConnected()) {
        return makeError(QStringLiteral("no session bus"));
    }
    auto message = propertyCall("Set");
    message << QLatin1String(kStatusInterface) << QLatin1String(kProperty)
            << QVariant::fromValue(QDBusVariant(true));
    const QDBusMessage reply = m_connection.call(message, QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        return makeError(reply.errorMessage().isEmpty() ? QStringLiteral("no answer") : reply.errorMessage());
    }
    return {};
}
