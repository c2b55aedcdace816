/*
 * Plays the desktop portal on the session bus, with a connection and a thread of its own. Calls
 * arrive in handleMessage, which picks a handler by interface. Most are answered twice: a reply
 * that names a request path, then a Response signal on that path with a code, 0 for success, and
 * the results. The test scripts answers and reads records from its own thread, so the shared state
 * is guarded by m_mutex. Helpers such as nextResponse and offers take that lock themselves and are
 * called outside it.
 */
#include "FakeDesktopPortal.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QDateTime>
#include <QMutexLocker>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kGlobalShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");
const QString kRemoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString kScreenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString kRegistry = QStringLiteral("org.freedesktop.host.portal.Registry");

// The portal's entries of a key and its properties: (sa{sv}) of one shortcut, (ua{sv}) of one
// screen cast stream.
template <typename Key>
struct WireEntry
{
    Key key{};
    QVariantMap properties;
};
using WireShortcut = WireEntry<QString>;
using WireStream = WireEntry<uint>;

// The order written here is the wire signature: the key, then the property map, inside one
// structure. The reader below must take them in the same order.
template <typename Key>
QDBusArgument& operator<<(QDBusArgument& argument, const WireEntry<Key>& entry)
{
    argument.beginStructure();
    argument << entry.key << entry.properties;
    argument.endStructure();
    return argument;
}

// Used by qdbus_cast to read the shortcuts a client asks for, and needed with the writer to
// register the type with QtDBus.
template <typename Key>
const QDBusArgument& operator>>(const QDBusArgument& argument, WireEntry<Key>& entry)
{
    argument.beginStructure();
    argument >> entry.key >> entry.properties;
    argument.endStructure();
    return argument;
}

// The screen cast's (ii) of a stream's size.
struct WireSize
{
    int width = 0;
    int height = 0;
};

QDBusArgument& operator<<(QDBusArgument& argument, const WireSize& size)
{
    argument.beginStructure();
    argument << size.width << size.height;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, WireSize& size)
{
    argument.beginStructure();
    argument >> size.width >> size.height;
    argument.endStructure();
    return argument;
}

} // namespace

// Q_DECLARE_METATYPE specialises a Qt template and has to stand at global scope, so the unnamed
// namespace is closed before it and opened again after.
Q_DECLARE_METATYPE(WireShortcut)
Q_DECLARE_METATYPE(WireSize)
Q_DECLARE_METATYPE(WireStream)

namespace {

// Turns a unique bus name into a path element: ":1.42" becomes "1_42". Object paths allow neither
// colons nor dots.
QString mangledSender(const QDBusMessage& message)
{
    QString sender = message.service();
    return sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
}

QVariantMap optionsArgument(const QDBusMessage& message)
{
    // The options map is taken from the last argument, whatever the method's other arguments are.
    // A call without arguments gives an empty map.
    const QVariant last = message.arguments().isEmpty() ? QVariant() : message.arguments().constLast();
    // QtDBus hands over a map received from the bus still packed in a QDBusArgument, which toMap
    // would not unpack.
    if (last.canConvert<QDBusArgument>()) {
        return qdbus_cast<QVariantMap>(last.value<QDBusArgument>());
    }
    return last.toMap();
}

// The trigger reported as bound is the preferred one, word for word, as if the desktop had granted
// what was asked.
QVariant boundList(const QList<FakeDesktopPortal::Shortcut>& shortcuts)
{
    QList<WireShortcut> wire;
    for (const FakeDesktopPortal::Shortcut& shortcut : shortcuts) {
        wire.append({shortcut.id,
                     {{QStringLiteral("description"), shortcut.description},
                      {QStringLiteral("trigger_description"), shortcut.preferredTrigger}}});
    }
    return QVariant::fromValue(wire);
}

// A new connection to a listening Unix socket; -1 when nobody listens there.
int connectTo(const QString& socketPath)
{
    const QByteArray path = socketPath.toLocal8Bit();
    sockaddr_un address{};
    // Using >= keeps one byte of sun_path for the terminating zero, which the zero-initialised
    // address supplies. A longer path is refused, not cut.
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path) {
        return -1;
    }
    address.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), address.sun_path);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        return fd;
    }
    // A socket whose connect failed is still open and would otherwise leak a descriptor.
    if (fd >= 0) {
        ::close(fd);
    }
    return -1;
}

} // namespace

FakeDesktopPortal::FakeDesktopPortal(QHash<QString, uint> versions)
    : m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QLatin1String(kConnection))),
      m_versions(std::move(versions))
{
    // QtDBus can only send or read these types once they are registered, so this comes before the
    // object can receive a call.
    qDBusRegisterMetaType<WireShortcut>();
    qDBusRegisterMetaType<QList<WireShortcut>>();
    qDBusRegisterMetaType<WireSize>();
    qDBusRegisterMetaType<WireStream>();
    qDBusRegisterMetaType<QList<WireStream>>();
    m_thread.setObjectName(QStringLiteral("fake-portal"));
    // SubPath brings in calls to the paths below as well, which is how Close on a session's own
    // path reaches handleMessage.
    m_connection.registerVirtualObject(kPath, this, QDBusConnection::SubPath);
    // The name is claimed after the object is in place, so a client that sees the service appear
    // finds something behind it.
    m_registered = reappear();
    m_thread.start();
    // From here on calls are handled on the portal's thread, so a test that blocks its own thread
    // still gets answers. An object can only be moved away from the thread it lives in, hence here
    // in the constructor.
    moveToThread(&m_thread);
}

FakeDesktopPortal::~FakeDesktopPortal()
{
    // New calls are cut off first, then the thread is stopped and waited for, so no handler runs
    // while the members are destroyed. The connection is dropped last because the steps before use
    // it.
    m_connection.unregisterObject(kPath, QDBusConnection::UnregisterTree);
    vanish();
    m_thread.quit();
    m_thread.wait();
    QDBusConnection::disconnectFromBus(QLatin1String(kConnection));
}

void FakeDesktopPortal::vanish()
{
    m_connection.unregisterService(kService);
}

// False when the name could not be taken, for example because another portal already owns it on
// this bus.
bool FakeDesktopPortal::reappear()
{
    return m_connection.registerService(kService);
}

// Queues one code for one later call. After answer("Start", 1), the first Start gets 1 and the
// second gets 0 again.
void FakeDesktopPortal::answer(const QString& method, uint response)
{
    QMutexLocker lock(&m_mutex);
    m_answers[method].append(response);
}

// Such a call still gets its reply with the request path; what stays away is the Response signal.
void FakeDesktopPortal::neverAnswer(const QString& method)
{
    QMutexLocker lock(&m_mutex);
    m_unanswered.insert(method);
}

void FakeDesktopPortal::answerAgain(const QString& method)
{
    QMutexLocker lock(&m_mutex);
    m_unanswered.remove(method);
}

void FakeDesktopPortal::bindNothing()
{
    QMutexLocker lock(&m_mutex);
    m_bindsNothing = true;
}

QList<QList<FakeDesktopPortal::Shortcut>> FakeDesktopPortal::bindCalls() const
{
    QMutexLocker lock(&m_mutex);
    return m_bindCalls;
}

QStringList FakeDesktopPortal::sessions() const
{
    QMutexLocker lock(&m_mutex);
    return m_sessions;
}

QStringList FakeDesktopPortal::closedSessions() const
{
    QMutexLocker lock(&m_mutex);
    return m_closed;
}

QString FakeDesktopPortal::currentSession() const
{
    QMutexLocker lock(&m_mutex);
    // Searches from the newest back, passing over sessions the client closed and those the portal
    // ended. With a, b and c started and c closed, the answer is b.
    for (auto session = m_sessions.crbegin(); session != m_sessions.crend(); ++session) {
        if (!m_closed.contains(*session) && !m_ended.contains(*session)) {
            return *session;
        }
    }
    return {};
}

void FakeDesktopPortal::closeSession()
{
    const QString session = currentSession();
    if (session.isEmpty()) {
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        // Recorded before the signal goes out, so a key the client sends after hearing of the end
        // is already refused.
        m_ended.append(session);
    }
    m_connection.send(QDBusMessage::createSignal(session, kSession, QStringLiteral("Closed"))
                      << QVariantMap());
}

void FakeDesktopPortal::activate(const QString& id)
{
    sendShortcutSignal("Activated", id);
}

void FakeDesktopPortal::deactivate(const QString& id)
{
    sendShortcutSignal("Deactivated", id);
}

void FakeDesktopPortal::sendShortcutSignal(const char* name, const QString& id)
{
    QString session;
    {
        QMutexLocker lock(&m_mutex);
        // Takes the newest listed session even if it is closed by now, unlike currentSession, so a
        // late signal for a closed session can be played too.
        session = m_sessions.isEmpty() ? QString() : m_sessions.constLast();
    }
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kGlobalShortcuts, QLatin1String(name));
    // The explicit types fix the signal's signature: session as an object path, identifier as a
    // string, time as an unsigned 64-bit number, then the options.
    signal << QVariant::fromValue(QDBusObjectPath(session)) << id
           << QVariant::fromValue(qulonglong(QDateTime::currentMSecsSinceEpoch())) << QVariantMap();
    m_connection.send(signal);
}

QString FakeDesktopPortal::introspect(const QString&) const
{
    return {};
}

// Returning false makes QtDBus answer the caller with an error. A handler that returns true has
// sent its answer itself or holds it for later.
bool FakeDesktopPortal::handleMessage(const QDBusMessage& message, const QDBusConnection&)
{
    if (message.interface() == kProperties) {
        return handleProperties(message);
    }
    if (message.interface() == kGlobalShortcuts) {
        return handleGlobalShortcuts(message);
    }
    if (message.interface() == kRegistry) {
        return handleRegistry(message);
    }
    if (message.interface() == kRemoteDesktop) {
        return handleRemoteDesktop(message);
    }
    if (message.interface() == kScreenCast) {
        return handleScreenCast(message);
    }
    if (message.interface() == kSession && message.member() == QLatin1String("Close")) {
        {
            QMutexLocker lock(&m_mutex);
            // The path is noted as it came, whether or not a session was listed under it.
            m_closed.append(message.path());
        }
        m_connection.send(message.createReply());
        return true;
    }
    return false;
}

bool FakeDesktopPortal::handleProperties(const QDBusMessage& message)
{
    const QString interface = message.arguments().value(0).toString();
    QVariantMap all;
    {
        QMutexLocker lock(&m_mutex);
        // An interface missing from the versions, or listed with 0, counts as not offered.
        const uint version = m_versions.value(interface);
        if (version != 0) {
            all.insert(QStringLiteral("version"), version);
        }
        if (version != 0 && interface == kScreenCast) {
            all.insert(QStringLiteral("AvailableSourceTypes"), 3u);
            all.insert(QStringLiteral("AvailableCursorModes"), m_cursorModes);
        }
    }
    // An offered interface has at least its version in the map, so an empty map means the
    // interface is absent.
    if (all.isEmpty()) {
        m_connection.send(message.createErrorReply(QDBusError::UnknownInterface, interface));
        return true;
    }
    if (message.member() == QLatin1String("GetAll")) {
        m_connection.send(message.createReply(all));
        return true;
    }
    const QString property = message.arguments().value(1).toString();
    if (!all.contains(property)) {
        m_connection.send(message.createErrorReply(QDBusError::InvalidArgs, property));
        return true;
    }
    // Get returns a D-Bus variant, so the value is wrapped in QDBusVariant; unwrapped, the reply
    // would carry the bare type. Members other than GetAll end up on this path.
    m_connection.send(message.createReply(QVariant::fromValue(QDBusVariant(all.value(property)))));
    return true;
}

bool FakeDesktopPortal::offers(const QString& interface) const
{
    QMutexLocker lock(&m_mutex);
    return m_versions.value(interface) != 0;
}

bool FakeDesktopPortal::handleGlobalShortcuts(const QDBusMessage& message)
{
    if (!offers(kGlobalShortcuts)) {
        return false;
    }
    const QVariantMap options = optionsArgument(message);
    const QString request = requestPath(message, options);
    // The scripted code is taken before the member is examined, so a member that no branch below
    // handles uses one up as well.
    const uint response = nextResponse(message.member());
    if (message.member() == QLatin1String("CreateSession")) {
        // A shortcuts session is listed as soon as it is created; it has no Start call.
        createSession(message, options, response, true);
        return true;
    }
    if (message.member() == QLatin1String("ListShortcuts")) {
        QList<Shortcut> remembered;
        {
            QMutexLocker lock(&m_mutex);
            const QString session = message.arguments().value(0).value<QDBusObjectPath>().path();
            // By default the list holds the last successful binding of whichever session, or what
            // remember set. In the session-only mode a new session sees nothing until it has bound
            // something itself.
            remembered = m_listsSessionOnly ? m_sessionBound.value(session) : m_remembered;
        }
        respond(message, request, response, {{QStringLiteral("shortcuts"), boundList(remembered)}});
        return true;
    }
    if (message.member() == QLatin1String("BindShortcuts")) {
        // This comes before the call is recorded, so an unnamed program's attempt does not show up
        // in bindCalls.
        if (!named(message.service())) {
            // GNOME's portal hands the binding to the desktop's settings, which bind nothing for a
            // program without a name: the request fails at once with no shortcut.
            respond(message, request, 2, {});
            return true;
        }
        const QList<WireShortcut> asked = qdbus_cast<QList<WireShortcut>>(message.arguments().value(1));
        QList<Shortcut> shortcuts;
        for (const WireShortcut& wire : asked) {
            shortcuts.append({wire.key, wire.properties.value(QStringLiteral("description")).toString(),
                              wire.properties.value(QStringLiteral("preferred_trigger")).toString()});
        }
        bool failsBound = false;
        {
            QMutexLocker lock(&m_mutex);
            // Recorded as asked, before bindNothing empties the list, so a test sees the request
            // even when nothing is bound.
            m_bindCalls.append(shortcuts);
            if (m_bindsNothing) {
                shortcuts.clear();
            }
            // A binding never answered binds nothing.
            if (response == 0 && !m_unanswered.contains(message.member())) {
                m_remembered = shortcuts;
                m_sessionBound.insert(message.arguments().value(0).value<QDBusObjectPath>().path(),
                                      shortcuts);
            }
            // Copied under the lock because the messages below are sent after it is released.
            failsBound = m_failsBound;
        }
        if (response == 0 && failsBound) {
            // GNOME 48.0: the keys are bound and announced, then the answer says failed and still
            // names them.
            QDBusMessage changed =
                QDBusMessage::createSignal(kPath, kGlobalShortcuts, QStringLiteral("ShortcutsChanged"));
            // The session handle goes back just as it arrived, still an object path.
            changed << message.arguments().value(0) << boundList(shortcuts);
            m_connection.send(changed);
            m_connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
            // Built by hand because respond drops the results whenever the code is not 0, and here
            // the failed answer has to carry the shortcuts.
            QDBusMessage answer = QDBusMessage::createSignal(
                request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            answer << 2u << QVariantMap{{QStringLiteral("shortcuts"), boundList(shortcuts)}};
            m_connection.send(answer);
            return true;
        }
        respond(message, request, response, {{QStringLiteral("shortcuts"), boundList(shortcuts)}});
        return true;
    }
    return false;
}

bool FakeDesktopPortal::handleRegistry(const QDBusMessage& message)
{
    if (!offers(kRegistry) || message.member() != QLatin1String("Register")) {
        return false;
    }
    const QString application = message.arguments().value(0).toString();
    {
        QMutexLocker lock(&m_mutex);
        // Only applications announced with install can register; others get the portal's error and
        // stay unnamed.
        if (!m_installed.contains(application)) {
            lock.unlock();
            m_connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.portal.Error.Failed"),
                QStringLiteral("Could not register app ID: App info not found for '%1'").arg(application)));
            return true;
        }
        // Keyed by the sender's unique bus name, so the name holds for that connection only. A
        // program that calls from a second connection is unnamed there.
        m_applications.insert(message.service(), application);
    }
    m_connection.send(message.createReply());
    return true;
}

bool FakeDesktopPortal::named(const QString& sender) const
{
    QMutexLocker lock(&m_mutex);
    // Unless bindOnlyNamedApplications was called, each sender passes.
    return !m_bindsOnlyNamed || m_applications.contains(sender);
}

void FakeDesktopPortal::install(const QString& application)
{
    QMutexLocker lock(&m_mutex);
    m_installed.append(application);
}

QStringList FakeDesktopPortal::registeredApplications() const
{
    QMutexLocker lock(&m_mutex);
    return m_applications.values();
}

void FakeDesktopPortal::listOnlyTheSessionsBindings()
{
    QMutexLocker lock(&m_mutex);
    m_listsSessionOnly = true;
}

void FakeDesktopPortal::answerBoundShortcutsAsFailed()
{
    QMutexLocker lock(&m_mutex);
    m_failsBound = true;
}

void FakeDesktopPortal::bindOnlyNamedApplications()
{
    QMutexLocker lock(&m_mutex);
    m_bindsOnlyNamed = true;
}

// Replaces the whole remembered list, as a successful binding does later on.
void FakeDesktopPortal::remember(const QList<Shortcut>& shortcuts)
{
    QMutexLocker lock(&m_mutex);
    m_remembered = shortcuts;
}

QStringList FakeDesktopPortal::remoteDesktopCalls() const
{
    QMutexLocker lock(&m_mutex);
    return m_remoteDesktopCalls;
}

QStringList FakeDesktopPortal::remoteDesktopParentWindows() const
{
    QMutexLocker lock(&m_mutex);
    return m_remoteDesktopParents;
}

QList<QVariantMap> FakeDesktopPortal::selectDevicesCalls() const
{
    QMutexLocker lock(&m_mutex);
    return m_selectDevices;
}

QList<FakeDesktopPortal::Key> FakeDesktopPortal::keys() const
{
    QMutexLocker lock(&m_mutex);
    return m_keys;
}

void FakeDesktopPortal::holdKeyAnswers()
{
    QMutexLocker lock(&m_mutex);
    // Affects keys that arrive from now on. There is no way back: each later key waits for its own
    // answerHeldKey.
    m_holdsKeyAnswers = true;
}

void FakeDesktopPortal::answerHeldKey(bool refused)
{
    QMutexLocker lock(&m_mutex);
    if (m_heldKeys.isEmpty()) {
        return;
    }
    // Keys are answered in the order they came, one for each call. The stored message keeps its
    // sender and serial, so the reply still finds the call it belongs to.
    const QDBusMessage key = m_heldKeys.takeFirst();
    m_connection.send(
        refused ? key.createErrorReply(QDBusError::Failed, QStringLiteral("Session is not allowed to call "
                                                                          "NotifyKeyboard methods"))
                : key.createReply());
}

bool FakeDesktopPortal::handleRemoteDesktop(const QDBusMessage& message)
{
    if (!offers(kRemoteDesktop)) {
        return false;
    }
    const QString member = message.member();
    // Key calls are answered directly, without a request path or a scripted code, and they do not
    // appear in remoteDesktopCalls.
    if (member == QLatin1String("NotifyKeyboardKeycode") || member == QLatin1String("NotifyKeyboardKeysym")) {
        const QList<QVariant> arguments = message.arguments();
        {
            QMutexLocker lock(&m_mutex);
            const QString session = arguments.value(0).value<QDBusObjectPath>().path();
            if (m_ended.contains(session)) {
                lock.unlock();
                m_connection.send(
                    message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("Invalid session")));
                return true;
            }
            // A key for a session that is not listed, such as one never started, is acknowledged
            // like the others but not recorded.
            const bool started = m_sessions.contains(session);
            if (started) {
                // The arguments are session, options, key and state, so the values are at
                // positions 2 and 3.
                m_keys.append({member == QLatin1String("NotifyKeyboardKeycode") ? QStringLiteral("keycode")
                                                                                : QStringLiteral("keysym"),
                               arguments.value(2).toInt(), arguments.value(3).toUInt()});
            }
            // The key is already recorded at this point, so a test can wait for it in keys() and
            // then decide on its answer.
            if (m_holdsKeyAnswers) {
                m_heldKeys.append(message);
                return true;
            }
        }
        m_connection.send(message.createReply());
        return true;
    }
    {
        QMutexLocker lock(&m_mutex);
        // Noted before it is answered and for unknown members too, so the list shows the calls in
        // the order the client made them.
        m_remoteDesktopCalls.append(member);
        if (member == QLatin1String("Start")) {
            m_remoteDesktopParents.append(message.arguments().value(1).toString());
        }
    }
    const QVariantMap options = optionsArgument(message);
    const QString request = requestPath(message, options);
    const uint response = nextResponse(member);
    if (member == QLatin1String("CreateSession")) {
        // A remote desktop session is listed once it is started.
        createSession(message, options, response, false);
        return true;
    }
    if (member == QLatin1String("SelectDevices")) {
        // The list is passed by reference without the lock; select takes the lock before touching
        // it.
        select(message, options, response, m_selectDevices);
        return true;
    }
    if (member == QLatin1String("Start")) {
        QString token;
        if (response == 0) {
            QMutexLocker lock(&m_mutex);
            // Listed only on success, so keys sent after a refused Start are not recorded.
            m_sessions.append(message.arguments().value(0).value<QDBusObjectPath>().path());
            // The counter is shared with the screen cast, which makes each token unique: "token-1"
            // may be followed by "restore-2".
            token = QStringLiteral("token-%1").arg(++m_tokens);
        }
        respond(message, request, response,
                {{QStringLiteral("devices"), uint(1)}, {QStringLiteral("restore_token"), token}});
        return true;
    }
    return false;
}

void FakeDesktopPortal::setStream(const Stream& stream)
{
    QMutexLocker lock(&m_mutex);
    m_stream = stream;
}

void FakeDesktopPortal::setCursorModes(uint modes)
{
    QMutexLocker lock(&m_mutex);
    m_cursorModes = modes;
}

void FakeDesktopPortal::setPipeWireSocket(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    m_pipeWireSocket = path;
}

QList<QVariantMap> FakeDesktopPortal::selectSourcesCalls() const
{
    QMutexLocker lock(&m_mutex);
    return m_selectSources;
}

bool FakeDesktopPortal::handleScreenCast(const QDBusMessage& message)
{
    if (!offers(kScreenCast)) {
        return false;
    }
    const QString member = message.member();
    // Handled first because it takes no scripted code and answers with a descriptor instead of a
    // request path.
    if (member == QLatin1String("OpenPipeWireRemote")) {
        openPipeWireRemote(message);
        return true;
    }
    const QVariantMap options = optionsArgument(message);
    const QString request = requestPath(message, options);
    const uint response = nextResponse(member);
    if (member == QLatin1String("CreateSession")) {
        createSession(message, options, response, true);
        return true;
    }
    if (member == QLatin1String("SelectSources")) {
        select(message, options, response, m_selectSources);
        return true;
    }
    if (member == QLatin1String("Start")) {
        // The results are built only for a successful start, so a refused one does not advance the
        // token counter.
        respond(message, request, response, response == 0 ? screenCastStarted() : QVariantMap());
        return true;
    }
    return false;
}

QVariantMap FakeDesktopPortal::screenCastStarted()
{
    QMutexLocker lock(&m_mutex);
    WireStream stream{m_stream.nodeId, {{QStringLiteral("source_type"), m_stream.sourceType}}};
    // The size is left out when either side is 0 or less, which lets a test play a portal that
    // does not report it.
    if (!m_stream.size.isEmpty()) {
        stream.properties.insert(QStringLiteral("size"), QVariant::fromValue(WireSize{
                                                             m_stream.size.width(), m_stream.size.height()}));
    }
    return {{QStringLiteral("streams"), QVariant::fromValue(QList<WireStream>{stream})},
            {QStringLiteral("restore_token"), QStringLiteral("restore-%1").arg(++m_tokens)}};
}

void FakeDesktopPortal::openPipeWireRemote(const QDBusMessage& message)
{
    QString socketPath;
    {
        QMutexLocker lock(&m_mutex);
        socketPath = m_pipeWireSocket;
    }
    // The path was copied under the lock, so a slow connect does not block the test's calls to the
    // portal.
    const int fd = connectTo(socketPath);
    if (fd < 0) {
        m_connection.send(message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("no PipeWire")));
        return;
    }
    // QDBusUnixFileDescriptor duplicates the descriptor it is given, so the original still belongs
    // to this method and is closed below.
    m_connection.send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(fd))));
    ::close(fd);
}

void FakeDesktopPortal::createSession(const QDBusMessage& message, const QVariantMap& options, uint response,
                                      bool listed)
{
    // The path is built even for a refused session, but only a successful and listed one enters
    // m_sessions. For remote desktop the caller passes false and Start does the listing.
    const QString session = sessionPath(message, options);
    if (response == 0 && listed) {
        QMutexLocker lock(&m_mutex);
        m_sessions.append(session);
    }
    respond(message, requestPath(message, options), response, {{QStringLiteral("session_handle"), session}});
}

void FakeDesktopPortal::select(const QDBusMessage& message, const QVariantMap& options, uint response,
                               QList<QVariantMap>& calls)
{
    {
        QMutexLocker lock(&m_mutex);
        calls.append(options);
    }
    respond(message, requestPath(message, options), response, {});
}

uint FakeDesktopPortal::nextResponse(const QString& method)
{
    QMutexLocker lock(&m_mutex);
    // Queues go by method name alone, not by interface: a code queued for "CreateSession" goes to
    // whichever interface's CreateSession comes first. An empty queue means success.
    QList<uint>& queued = m_answers[method];
    return queued.isEmpty() ? 0 : queued.takeFirst();
}

QString FakeDesktopPortal::requestPath(const QDBusMessage& message, const QVariantMap& options) const
{
    // A client can work out this path from its own bus name and token and listen before it calls.
    // Sender ":1.42" with handle_token "t1" gives a path ending in "/request/1_42/t1".
    return QStringLiteral("%1/request/%2/%3")
        .arg(kPath, mangledSender(message), options.value(QStringLiteral("handle_token")).toString());
}

QString FakeDesktopPortal::sessionPath(const QDBusMessage& message, const QVariantMap& options) const
{
    return QStringLiteral("%1/session/%2/%3")
        .arg(kPath, mangledSender(message), options.value(QStringLiteral("session_handle_token")).toString());
}

void FakeDesktopPortal::respond(const QDBusMessage& message, const QString& requestPath, uint response,
                                const QVariantMap& results)
{
    // The reply goes out before the signal, so the client knows the request path by the time the
    // Response arrives.
    m_connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(requestPath))));
    {
        QMutexLocker lock(&m_mutex);
        if (m_unanswered.contains(message.member())) {
            return;
        }
    }
    QDBusMessage signal = QDBusMessage::createSignal(
        requestPath, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    // Results accompany code 0 only. With another code the map is sent empty, whatever the caller
    // passed in.
    signal << response << (response == 0 ? results : QVariantMap());
    m_connection.send(signal);
}
