/*
 * Drives one QWebSocket through a one-way state machine and reports how the connection ended.
 * open() creates the socket and wires its signals to the handlers, which share m_state, m_outbox
 * and m_ending. Outgoing messages meet in send(), which queues them until handleConnected()
 * flushes the queue. Endings from fail(), close() and handleDisconnected() follow one order:
 * release() detaches the socket, setState() moves to Closed, and finishLater() posts closed() to
 * the event loop.
 */
#include "Services/Network/ServerSocket.h"

#include "Core/Base/LogCategory.h"
#include "Core/BearerEndpoint.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QPointer>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>

KESTRO_LOGGING_CATEGORY(lcServerSocket, "ServerSocket")

namespace {

// The access token travels in the handshake, so plain ws:// is only for this machine's own
// servers (development and tests); everything else must be wss://.
bool isAllowedEndpoint(const QUrl& url)
{
    // The prefix admits both ws and wss; an https address stops here whatever isTrusted() would
    // say about it.
    return url.scheme().startsWith(QLatin1String("ws")) && BearerEndpoint::isTrusted(url);
}

// How a connection that was open ended, from the closing handshake the socket went through.
ServerSocketError endOf(const QWebSocket& socket, qint64 bound)
{
    const int code = int(socket.closeCode());
    // Code 1009 can come from either side, so the local bound goes along with it. Code 1011, for
    // example, falls through to closedByServer(1011, reason).
    if (code == QWebSocketProtocol::CloseCodeTooMuchData) {
        return ServerSocketError::messageTooLarge(bound, code, socket.closeReason());
    }
    return ServerSocketError::closedByServer(code, socket.closeReason());
}

QString stateName(ServerSocket::State state)
{
    using State = ServerSocket::State;
    switch (state) {
    case State::Idle:
        return QStringLiteral("idle");
    case State::Connecting:
        return QStringLiteral("connecting");
    case State::Open:
        return QStringLiteral("open");
    case State::Closing:
        return QStringLiteral("closing");
    case State::Closed:
        return QStringLiteral("closed");
    }
    return QString();
}

} // namespace

ServerSocket::ServerSocket(Options options, QObject* parent) : QObject(parent), m_options(options)
{
    m_handshakeTimer.setSingleShot(true);
    m_handshakeTimer.setInterval(m_options.handshakeTimeoutMs);
    connect(&m_handshakeTimer, &QTimer::timeout, this,
            [this] { fail(ServerSocketError::timedOut(QStringLiteral("The request timed out."))); });
    // The interval may be 0, which would make a running QTimer fire on every pass of the event
    // loop; handleConnected() therefore starts this timer only for a positive value.
    m_keepAliveTimer.setInterval(m_options.keepAliveMs);
    connect(&m_keepAliveTimer, &QTimer::timeout, this, &ServerSocket::keepAlive);
}

ServerSocket::~ServerSocket()
{
    if (m_socket) {
        // abort() can emit disconnected() at once, and handleDisconnected() must not run on an
        // object being destroyed. The socket itself is a child and is deleted with this object.
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void ServerSocket::open(const QUrl& url, const QString& accessToken)
{
    if (m_state != State::Idle) {
        qCWarning(lcServerSocket, "%s: open() while %s ignored", qUtf8Printable(m_address),
                  qUtf8Printable(stateName(m_state)));
        return;
    }
    // Set before the first setState(), which logs it.
    m_address = url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    setState(State::Connecting);
    if (!isAllowedEndpoint(url)) {
        // The state is already Connecting, as fail() requires. If the owner calls close() before
        // this runs, the state is Closed and fail() does nothing.
        QTimer::singleShot(0, this, [this] { fail(ServerSocketError::badURL()); });
        return;
    }
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // A frame or message over the bound is refused from its header: its payload is never read.
    m_socket->setMaxAllowedIncomingFrameSize(quint64(m_options.maxMessageBytes));
    // The frame limit alone would miss a message split into frames: with a bound of 1024 KiB, two
    // frames of 600 KiB each pass, but together they make 1200 KiB.
    m_socket->setMaxAllowedIncomingMessageSize(quint64(m_options.maxMessageBytes));
    connect(m_socket, &QWebSocket::connected, this, &ServerSocket::handleConnected);
    connect(m_socket, &QWebSocket::disconnected, this, &ServerSocket::handleDisconnected);
    connect(m_socket, &QWebSocket::aboutToClose, this, &ServerSocket::handleClosingHandshake);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    connect(m_socket, &QWebSocket::errorOccurred, this, &ServerSocket::handleSocketError);
#else
    // Before Qt 6.5 the signal shares its name with the error() getter, so the overload must be
    // picked explicitly.
    connect(m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            &ServerSocket::handleSocketError);
#endif
    connect(m_socket, &QWebSocket::textMessageReceived, this, &ServerSocket::handleText);
    connect(m_socket, &QWebSocket::binaryMessageReceived, this, &ServerSocket::handleBinary);
    // A pong counts as a sign of life, which keeps a connection without messages from timing out.
    connect(m_socket, &QWebSocket::pong, this, [this] { m_lastHeard.restart(); });

    QWebSocketHandshakeOptions handshake;
    handshake.setSubprotocols({QLatin1String(kAuthSubprotocolPrefix) + accessToken});
    // Started before the socket opens, so the limit covers name lookup, TCP, TLS and the upgrade
    // together.
    m_handshakeTimer.start();
    m_socket->open(QNetworkRequest(url), handshake);
}

bool ServerSocket::sendText(const QString& text)
{
    return send(Outgoing{text, {}, false});
}

bool ServerSocket::sendJson(const QJsonObject& message)
{
    return sendText(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

bool ServerSocket::sendBinary(const QByteArray& bytes)
{
    return send(Outgoing{{}, bytes, true});
}

bool ServerSocket::send(Outgoing message)
{
    switch (m_state) {
    case State::Connecting:
        m_outbox.append(std::move(message));
        return true;
    case State::Open:
        write(message);
        return true;
    case State::Idle:
    case State::Closing:
    case State::Closed:
        return false;
    }
    return false;
}

void ServerSocket::write(const Outgoing& message)
{
    if (message.binary) {
        m_socket->sendBinaryMessage(message.bytes);
        return;
    }
    m_socket->sendTextMessage(message.text);
}

void ServerSocket::close(QWebSocketProtocol::CloseCode code, const QString& reason)
{
    switch (m_state) {
    case State::Idle:
    case State::Connecting:
        // Nothing has gone out as a message yet, so queued ones are simply discarded. From Idle
        // there is no socket and release() only stops timers and clears the queue.
        release();
        setState(State::Closed);
        finishLater();
        return;
    case State::Open:
        m_keepAliveTimer.stop();
        // The state changes before the socket closes, so that handleDisconnected() finds Closing
        // and ends quietly instead of reporting a lost connection.
        setState(State::Closing);
        // Armed before close(), because a disconnection during that call would clear m_socket.
        // With the socket as context, the timer dies with it.
        QTimer::singleShot(m_options.closeGraceMs, m_socket, &QWebSocket::abort);
        m_socket->close(code, reason);
        return;
    case State::Closing:
    case State::Closed:
        return;
    }
}

QString ServerSocket::base64Message(QLatin1StringView type, const QByteArray& bytes)
{
    // Base64 text needs no JSON escaping, so the frame is joined directly. The type is not escaped
    // either and must contain no quotes or backslashes. Type "audio" with the bytes "abc" gives
    // {"type":"audio","data":"YWJj"}.
    return QLatin1String(R"({"type":")") + type + QLatin1String(R"(","data":")") +
           QLatin1String(bytes.toBase64()) + QLatin1String(R"("})");
}

void ServerSocket::setState(State state)
{
    qCInfo(lcServerSocket, "%s: %s → %s", qUtf8Printable(m_address), qUtf8Printable(stateName(m_state)),
           qUtf8Printable(stateName(state)));
    m_state = state;
    // Emitted after the assignment, so slots read the new state. A slot may call close() here,
    // which is why handleConnected() checks the state again afterwards.
    emit stateChanged(state);
}

void ServerSocket::handleConnected()
{
    m_handshakeTimer.stop();
    setState(State::Open);
    // The liveness clock starts with the open connection, so time spent connecting does not count
    // as silence.
    m_lastHeard.start();
    if (m_options.keepAliveMs > 0) {
        m_keepAliveTimer.start();
    }
    // The queue is taken out first, so a release() that clears m_outbox during the loop cannot
    // disturb the iteration.
    for (const Outgoing& message : std::exchange(m_outbox, {})) {
        if (m_state != State::Open) {
            return;
        }
        write(message);
    }
    if (m_state == State::Open) {
        emit opened();
    }
}

// Either side began the closing handshake (the server's close frame, or this side refusing a
// message that broke the bound). Its code and reason are known now; the connection ends with
// the socket's disconnection, or after the grace period when the peer never lets go.
void ServerSocket::handleClosingHandshake()
{
    // A close() from this side has already moved to Closing and needs no recorded cause. For an
    // open connection the first cause stays.
    if (m_state != State::Open || m_ending) {
        return;
    }
    m_ending = endOf(*m_socket, m_options.maxMessageBytes);
    // A liveness timeout during the grace period would otherwise replace the recorded cause with
    // timedOut.
    m_keepAliveTimer.stop();
    QTimer::singleShot(m_options.closeGraceMs, m_socket, &QWebSocket::abort);
}

void ServerSocket::handleDisconnected()
{
    switch (m_state) {
    case State::Connecting:
        fail(ServerSocketError::handshakeFailed(m_socket->errorString().isEmpty()
                                                    ? QStringLiteral("The connection was closed.")
                                                    : m_socket->errorString()));
        return;
    case State::Open:
        // A cause recorded by handleClosingHandshake() wins; without one the connection was cut.
        fail(m_ending.value_or(ServerSocketError::connectionLost(
            m_socket->errorString().isEmpty() ? QStringLiteral("The connection was lost.")
                                              : m_socket->errorString())));
        return;
    case State::Closing:
        release();
        setState(State::Closed);
        finishLater();
        return;
    case State::Idle:
    case State::Closed:
        return;
    }
}

void ServerSocket::handleSocketError()
{
    // Copied now, since the socket may already be released when the deferred check runs.
    const QString detail = m_socket->errorString();
    if (m_state == State::Connecting) {
        fail(ServerSocketError::handshakeFailed(detail));
        return;
    }
    if (m_state != State::Open) {
        return;
    }
    // The disconnection that follows tells a closing handshake from a cut connection; this
    // decides only when none comes.
    QTimer::singleShot(0, this, [this, detail] {
        // If handleDisconnected() has run in the meantime, the state is no longer Open and the
        // error is not reported twice.
        if (m_state == State::Open) {
            fail(m_ending.value_or(ServerSocketError::connectionLost(detail)));
        }
    });
}

void ServerSocket::handleText(const QString& text)
{
    if (m_state != State::Open) {
        return;
    }
    // Any message proves the peer alive, so a busy connection does not depend on pongs.
    m_lastHeard.restart();
    emit textReceived(text);
}

void ServerSocket::handleBinary(const QByteArray& bytes)
{
    if (m_state != State::Open) {
        return;
    }
    m_lastHeard.restart();
    emit binaryReceived(bytes);
}

void ServerSocket::keepAlive()
{
    if (m_state != State::Open) {
        return;
    }
    // Silence is only noticed on a timer tick. With the defaults and nothing heard since opening,
    // the tick at 40 s still pings, and the one at 60 s finds the 45 s limit passed.
    if (m_lastHeard.hasExpired(m_options.livenessTimeoutMs)) {
        fail(ServerSocketError::timedOut(
            QStringLiteral("No answer from the server for %1 ms.").arg(m_options.livenessTimeoutMs)));
        return;
    }
    m_socket->ping();
}

void ServerSocket::fail(const ServerSocketError& error)
{
    // Several paths can report the same ending; the first moves to Closed and later ones stop
    // here, so failed() is emitted at most once.
    if (m_state != State::Connecting && m_state != State::Open) {
        return;
    }
    qCWarning(lcServerSocket, "%s: %s", qUtf8Printable(m_address), qUtf8Printable(error.text()));
    release();
    setState(State::Closed);
    // A slot of failed() may delete this object; the guarded pointer then turns null and
    // finishLater() is skipped.
    QPointer self(this);
    emit failed(error);
    if (self) {
        finishLater();
    }
}

// Lets go of the connection at once: timers stopped, nothing waiting, the socket cut and deleted.
void ServerSocket::release()
{
    m_handshakeTimer.stop();
    m_keepAliveTimer.stop();
    m_outbox.clear();
    // m_socket is cleared before the socket is touched, so calling release() again is harmless.
    QWebSocket* socket = std::exchange(m_socket, nullptr);
    if (!socket) {
        return;
    }
    // Detached first, or abort() could re-enter handleDisconnected().
    socket->disconnect(this);
    socket->abort();
    // Deletion is deferred because release() often runs inside one of this socket's own signals.
    socket->deleteLater();
}

void ServerSocket::finishLater()
{
    // With this object as context, closed() is dropped if the object is destroyed first.
    QTimer::singleShot(0, this, [this] { emit closed(); });
}
