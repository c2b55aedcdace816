#include "Platform/Linux/DBusKonsoleSessions.h"

#include <QCoroDBusPendingCall>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>

namespace {

constexpr int kKonsoleCallTimeoutMs = 1000;

QCoro::Task<QDBusMessage> konsoleCall(QDBusMessage message)
{
    co_return co_await QDBusConnection::sessionBus().asyncCall(message, kKonsoleCallTimeoutMs);
}

QDBusMessage windowCall(const KonsoleSessions::Session& session, const QString& method)
{
    return QDBusMessage::createMethodCall(session.service, session.window,
                                          QStringLiteral("org.kde.konsole.Window"), method);
}

bool answered(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace

QCoro::Task<std::optional<qint64>> DBusKonsoleSessions::serviceProcess(QString service)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
    message << service;
    const QDBusMessage reply = co_await konsoleCall(message);
    if (!answered(reply) || reply.arguments().isEmpty()) {
        co_return std::nullopt;
    }
    co_return qint64(reply.arguments().constFirst().toUInt());
}

QCoro::Task<std::optional<QList<int>>> DBusKonsoleSessions::sessions(Session session)
{
    const QDBusMessage reply = co_await konsoleCall(windowCall(session, QStringLiteral("sessionList")));
    if (!answered(reply) || reply.arguments().isEmpty()) {
        co_return std::nullopt;
    }
    QList<int> numbers;
    for (const QString& number : reply.arguments().constFirst().toStringList()) {
        bool ok = false;
        const int value = number.toInt(&ok);
        if (ok) {
            numbers.append(value);
        }
    }
    co_return numbers;
}

QCoro::Task<std::optional<int>> DBusKonsoleSessions::currentSession(Session session)
{
    const QDBusMessage reply = co_await konsoleCall(windowCall(session, QStringLiteral("currentSession")));
    if (!answered(reply) || reply.arguments().isEmpty()) {
        co_return std::nullopt;
    }
    co_return reply.arguments().constFirst().toInt();
}

QCoro::Task<bool> DBusKonsoleSessions::makeCurrent(Session session)
{
    QDBusMessage message = windowCall(session, QStringLiteral("setCurrentSession"));
    message << session.session;
    co_return answered(co_await konsoleCall(message));
}
