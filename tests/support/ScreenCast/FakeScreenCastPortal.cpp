/*
 * Answers the ScreenCast portal's D-Bus calls from values the test has set, and records what the
 * client asked. handleMessage() receives the calls for the desktop path and the paths below it,
 * and hands them to handleProperties() or handleScreenCast() or answers Close itself. Calls that
 * make a Request go through respond(), which sends the reply and then the Response signal.
 * m_session holds the current session's path: CreateSession sets it, the client's Close clears it,
 * and closeSession() signals on it.
 */
#include "FakeScreenCastPortal.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString kConnectionName = QStringLiteral("kestro-fake-screencast-portal");

struct StreamSize
{
    int width = 0;
    int height = 0;
};

// Goes over the bus as (ua{sv}), the shape of one element of the "streams" result.
struct StreamEntry
{
    uint nodeId = 0;
    QVariantMap properties;
};

} // namespace

// The macro specialises a template of Qt's, so it must stand at global scope; this is why the
// unnamed namespace is closed here and opened again below.
Q_DECLARE_METATYPE(StreamSize)
Q_DECLARE_METATYPE(StreamEntry)

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const StreamSize& size)
{
    argument.beginStructure();
    argument << size.width << size.height;
    argument.endStructure();
    return argument;
}

// The portal only sends these structures, but qDBusRegisterMetaType() needs the reading operator
// as well as the writing one. Both must keep the same field order.
const QDBusArgument& operator>>(const QDBusArgument& argument, StreamSize& size)
{
    argument.beginStructure();
    argument >> size.width >> size.height;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const StreamEntry& entry)
{
    argument.beginStructure();
    argument << entry.nodeId << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StreamEntry& entry)
{
    argument.beginStructure();
    argument >> entry.nodeId >> entry.properties;
    argument.endStructure();
    return argument;
}

// Returns a connected descriptor that the caller must close, or -1.
int connectTo(const QString& socketPath)
{
    const QByteArray path = socketPath.toLocal8Bit();
    sockaddr_un address{};
    // A path that fills sun_path completely is refused too, since one byte must remain for the
    // terminating zero that the zero-initialised address provides.
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path) {
        return -1;
    }
    address.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), address.sun_path);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        return fd;
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return -1;
}

} // namespace

// A named connection of its own gives the portal a bus identity apart from the client's in the
// same process, so calls between them travel over the bus.
FakeScreenCastPortal::FakeScreenCastPortal()
    : m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName))
{
    // The types must be registered before a Start is answered, or QtDBus could not marshal the
    // stream list and the size inside its variants.
    qDBusRegisterMetaType<StreamSize>();
    qDBusRegisterMetaType<StreamEntry>();
    qDBusRegisterMetaType<QList<StreamEntry>>();
    m_registered = m_connection.isConnected() &&
                   m_connection.registerVirtualObject(kPath, this, QDBusConnection::SubPath) &&
                   m_connection.registerService(kService);
}

FakeScreenCastPortal::~FakeScreenCastPortal()
{
    m_connection.unregisterObject(kPath, QDBusConnection::UnregisterTree);
    m_connection.unregisterService(kService);
    QDBusConnection::disconnectFromBus(kConnectionName);
}

// Only the name is released; the connection, the object and the recorded calls stay, so the test
// can still read them.
void FakeScreenCastPortal::vanish()
{
    m_connection.unregisterService(kService);
    m_registered = false;
}

void FakeScreenCastPortal::closeSession()
{
    if (m_session.isEmpty()) {
        return;
    }
    // m_session is kept, so currentSession() still names the session after the signal.
    m_connection.send(QDBusMessage::createSignal(m_session, QStringLiteral("org.freedesktop.portal.Session"),
                                                 QStringLiteral("Closed"))
                      << QVariantMap());
}

QString FakeScreenCastPortal::introspect(const QString&) const
{
    return QString();
}

bool FakeScreenCastPortal::handleMessage(const QDBusMessage& message, const QDBusConnection&)
{
    if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
        return handleProperties(message);
    }
    if (message.interface() == kScreenCast && message.path() == kPath) {
        return handleScreenCast(message);
    }
    // Both sessions and requests can be closed, and either gets an empty reply, but only sessions
    // are recorded. Closing an earlier session leaves the current one in place.
    if (message.member() == QLatin1String("Close")) {
        if (message.interface() == QLatin1String("org.freedesktop.portal.Session")) {
            m_closed.append(message.path());
            if (message.path() == m_session) {
                m_session.clear();
            }
        }
        m_connection.send(message.createReply());
        return true;
    }
    return false;
}

bool FakeScreenCastPortal::handleProperties(const QDBusMessage& message)
{
    const QVariantMap all{{QStringLiteral("version"), 5u},
                          {QStringLiteral("AvailableSourceTypes"), 3u},
                          {QStringLiteral("AvailableCursorModes"), m_cursorModes}};
    if (message.member() == QLatin1String("GetAll")) {
        m_connection.send(message.createReply(QVariant::fromValue(all)));
        return true;
    }
    const QVariantList arguments = message.arguments();
    // Anything but a Get of a known ScreenCast property ends in the error reply, so the caller is
    // answered in every case.
    if (message.member() != QLatin1String("Get") || arguments.size() != 2 ||
        arguments[0].toString() != kScreenCast || !all.contains(arguments[1].toString())) {
        m_connection.send(
            message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("no such property")));
        return true;
    }
    // Get must return a variant: without the QDBusVariant wrapper the reply would carry a bare
    // number and have the wrong signature.
    m_connection.send(
        message.createReply(QVariant::fromValue(QDBusVariant(all.value(arguments[1].toString())))));
    return true;
}

// Follows the portal's naming rule, by which a client can work out the path beforehand and
// subscribe to it before it calls. Sender ":1.42" with kind "request" and token "t1" gives
// "/org/freedesktop/portal/desktop/request/1_42/t1".
QString FakeScreenCastPortal::pathFor(const QDBusMessage& message, const QString& kind,
                                      const QString& token) const
{
    QString sender = message.service().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return kPath + QLatin1Char('/') + kind + QLatin1Char('/') + sender + QLatin1Char('/') + token;
}

bool FakeScreenCastPortal::handleScreenCast(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    // The options map is the last argument of each method handled here, whatever comes before it.
    const QVariantMap options =
        arguments.isEmpty() ? QVariantMap() : qdbus_cast<QVariantMap>(arguments.last());
    const QString method = message.member();
    if (method == QLatin1String("OpenPipeWireRemote")) {
        const int fd = connectTo(m_pipeWireSocket);
        if (fd < 0) {
            m_connection.send(
                message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("no PipeWire")));
            return true;
        }
        // QDBusUnixFileDescriptor duplicates the descriptor, so the local one is closed once the
        // reply is sent.
        m_connection.send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(fd))));
        ::close(fd);
        return true;
    }
    if (method == QLatin1String("CreateSession")) {
        m_session = pathFor(message, QStringLiteral("session"),
                            options.value(QStringLiteral("session_handle_token")).toString());
        m_sessions.append(m_session);
        respond(message, 0, {{QStringLiteral("session_handle"), m_session}});
        return true;
    }
    if (method == QLatin1String("SelectSources")) {
        m_selectOptions.append(options);
        respond(message, 0, {});
        return true;
    }
    if (method == QLatin1String("Start")) {
        // The set response stays in force for later Starts until answerStart() changes it. A
        // response other than 0 carries no results and issues no token.
        respond(message, m_startResponse, m_startResponse == 0 ? startResults() : QVariantMap());
        return true;
    }
    return false;
}

QVariantMap FakeScreenCastPortal::startResults()
{
    // Numbered from the tokens already issued: the first is "restore-1", the next "restore-2".
    const QString token = QStringLiteral("restore-%1").arg(m_issuedTokens.size() + 1);
    m_issuedTokens.append(token);
    StreamEntry entry;
    entry.nodeId = m_stream.nodeId;
    entry.properties = {{QStringLiteral("source_type"), m_stream.sourceType}};
    // A default QSize counts as empty, so a test that sets no size gets a stream without the
    // "size" property.
    if (!m_stream.size.isEmpty()) {
        entry.properties.insert(QStringLiteral("size"), QVariant::fromValue(StreamSize{
                                                            m_stream.size.width(), m_stream.size.height()}));
    }
    return {{QStringLiteral("streams"), QVariant::fromValue(QList<StreamEntry>{entry})},
            {QStringLiteral("restore_token"), token}};
}

// Needs a message with at least one argument, the last being the options that hold "handle_token".
void FakeScreenCastPortal::respond(const QDBusMessage& message, uint response, const QVariantMap& results)
{
    const QString request = pathFor(
        message, QStringLiteral("request"),
        qdbus_cast<QVariantMap>(message.arguments().last()).value(QStringLiteral("handle_token")).toString());
    // The reply goes first: the bus keeps the order of messages from one connection, so the client
    // learns the request path before the Response arrives on it.
    m_connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    m_connection.send(QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"),
                                                 QStringLiteral("Response"))
                      << response << results);
}
