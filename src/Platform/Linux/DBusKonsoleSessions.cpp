/*
 * Asks Konsole about its windows and tabs through coroutines that suspend until the bus answers.
 * Each query builds a message, awaits it through one shared helper that sets the time limit, and
 * turns an error or an empty reply into no value. Nothing is cached between calls, so an answer
 * describes the moment Konsole gave it.
 */
#include "Platform/Linux/DBusKonsoleSessions.h"

#include <QCoroDBusPendingCall>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>

namespace {

// Applies to each call separately, so a query that makes two calls can take about twice as long.
constexpr int kKonsoleCallTimeoutMs = 1000;

// The message is taken by value so that the coroutine holds its own copy while it is suspended.
QCoro::Task<QDBusMessage> konsoleCall(QDBusMessage message)
{
    co_return co_await QDBusConnection::sessionBus().asyncCall(message, kKonsoleCallTimeoutMs);
}

QDBusMessage windowCall(const KonsoleSessions::Session& session, const QString& method)
{
    return QDBusMessage::createMethodCall(session.service, session.window,
                                          QStringLiteral("org.kde.konsole.Window"), method);
}

QDBusMessage sessionCall(const KonsoleSessions::Session& session, const QString& method)
{
    return QDBusMessage::createMethodCall(session.service,
                                          QStringLiteral("/Sessions/") + QString::number(session.session),
                                          QStringLiteral("org.kde.konsole.Session"), method);
}

// Errors, a timeout among them, arrive as messages of another type, so this one check covers every
// way a call can fail.
bool answered(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ReplyMessage;
}

// A process id Konsole answered; nothing for no answer or no process.
std::optional<qint64> processIn(const QDBusMessage& reply)
{
    if (!answered(reply) || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    // A value that does not convert leaves ok false, and zero or a negative number is refused too:
    // 4321 is returned, 0 gives nothing.
    bool ok = false;
    const qint64 process = reply.arguments().constFirst().toLongLong(&ok);
    return ok && process > 0 ? std::optional(process) : std::nullopt;
}

} // namespace

QCoro::Task<std::optional<qint64>> DBusKonsoleSessions::serviceProcess(QString service)
{
    // This question goes to the bus daemon itself, which knows the owner of each name, so Konsole
    // does not have to answer.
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
    // The numbers arrive as text. An entry that is not a number is skipped and the rest are kept:
    // "1", "x", "3" gives 1 and 3. A window that answers with an empty list gives an empty list,
    // not nothing.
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

QCoro::Task<std::optional<KonsoleSessions::SessionProcesses>> DBusKonsoleSessions::processes(Session session)
{
    // The two calls run one after the other, and the second is made only if the first gave a
    // process. A caller gets both ids or nothing, never a half-filled pair.
    const std::optional<qint64> process =
        processIn(co_await konsoleCall(sessionCall(session, QStringLiteral("processId"))));
    if (!process) {
        co_return std::nullopt;
    }
    const std::optional<qint64> foreground =
        processIn(co_await konsoleCall(sessionCall(session, QStringLiteral("foregroundProcessId"))));
    if (!foreground) {
        co_return std::nullopt;
    }
    co_return SessionProcesses{*process, *foreground};
}

QCoro::Task<bool> DBusKonsoleSessions::makeCurrent(Session session)
{
    QDBusMessage message = windowCall(session, QStringLiteral("setCurrentSession"));
    message << session.session;
    // Any normal reply counts as success, with or without a value in it. The current session is
    // not read back to confirm the change.
    co_return answered(co_await konsoleCall(message));
}
