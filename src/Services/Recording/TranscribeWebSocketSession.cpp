#include "Services/Recording/TranscribeWebSocketSession.h"

#include "Core/BearerEndpoint.h"

#include "Core/Base/LogCategory.h"
#include "Core/Base/StrictUtf8.h"
#include "Services/Recording/RecordingStartSound.h"
#include "Services/Recording/TranscribeProtocol.h"

#include <QHostAddress>
#include <QNetworkRequest>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>

KESTRO_LOGGING_CATEGORY(lcTranscribeWS, "TranscribeWS")

namespace {

constexpr int kCloseGraceMs = 3000;

// The access token travels in the handshake, so plain ws:// is only for this machine's own
// servers (development and tests); everything else must be wss://.
bool isAllowedEndpoint(const QUrl& url)
{
    return url.scheme().startsWith(QLatin1String("ws")) && BearerEndpoint::isTrusted(url);
}

} // namespace

TranscribeWebSocketSession::TranscribeWebSocketSession(const QString& wsBaseURL,
                                                       RecordingStartSound* startSound, EventCallback onEvent,
                                                       QObject* parent)
    : QObject(parent), m_wsBaseURL(wsBaseURL), m_startSound(startSound), m_onEvent(std::move(onEvent))
{
    m_handshakeTimer.setSingleShot(true);
    m_handshakeTimer.setInterval(kHandshakeTimeoutMs);
    connect(&m_handshakeTimer, &QTimer::timeout, this,
            [this] { handleFailure(QStringLiteral("The request timed out.")); });
}

TranscribeWebSocketSession::~TranscribeWebSocketSession() = default;

QUrl TranscribeWebSocketSession::backendURL(const QString& wsBaseURL)
{
    return QUrl(wsBaseURL + QLatin1String(TranscribeProtocol::kPath), QUrl::StrictMode);
}

void TranscribeWebSocketSession::start(const QString& accessToken, const QString& language)
{
    const QUrl url = backendURL(m_wsBaseURL);
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_shouldContinueReceive = true;
    m_outbox.prepend(TranscribeProtocol::startSession(language));
    connect(m_socket, &QWebSocket::connected, this, &TranscribeWebSocketSession::handleConnected);
    connect(m_socket, &QWebSocket::disconnected, this, [this] {
        const QString reason = m_socket->closeReason();
        handleFailure(
            reason.isEmpty()
                ? QStringLiteral("The connection was closed (code %1).").arg(int(m_socket->closeCode()))
                : reason);
    });
    connect(m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            [this] { handleFailure(m_socket->errorString()); });
    connect(m_socket, &QWebSocket::textMessageReceived, this, &TranscribeWebSocketSession::handleTextFrame);
    connect(m_socket, &QWebSocket::binaryMessageReceived, this,
            &TranscribeWebSocketSession::handleBinaryFrame);

    if (!isAllowedEndpoint(url)) {
        // Reported like any other failure to open, after start() has returned.
        QTimer::singleShot(0, this, [this] { handleFailure(QStringLiteral("unsupported or insecure URL")); });
        return;
    }
    QNetworkRequest request(url);
    QWebSocketHandshakeOptions options;
    options.setSubprotocols({QLatin1String(TranscribeProtocol::kAuthSubprotocolPrefix) + accessToken});
    m_handshakeTimer.start();
    m_socket->open(request, options);
    qCInfo(lcTranscribeWS, "WebSocket connecting…");
}

void TranscribeWebSocketSession::sendPCMChunk(const QByteArray& pcm)
{
    if (!m_socket) {
        return;
    }
    send(TranscribeProtocol::audioChunk(pcm));
}

void TranscribeWebSocketSession::endSessionThenClose()
{
    if (!m_socket) {
        return;
    }
    send(TranscribeProtocol::endSession());
    QTimer::singleShot(kCloseDelayMs, this, &TranscribeWebSocketSession::teardown);
}

void TranscribeWebSocketSession::send(const QString& message)
{
    if (!m_isOpen) {
        m_outbox.append(message);
        return;
    }
    m_socket->sendTextMessage(message);
}

void TranscribeWebSocketSession::handleConnected()
{
    m_handshakeTimer.stop();
    const QString startMessage = m_outbox.takeFirst();
    if (m_socket->sendTextMessage(startMessage) <= 0) {
        handleFailure(m_socket->errorString());
        return;
    }
    m_isOpen = true;
    qCInfo(lcTranscribeWS, "start_session sent");
    m_onEvent(TranscribeWebSocketEvent::of(TranscribeWebSocketEvent::Kind::HandshakeComplete));
    // Whatever was given while the socket was opening follows "start_session" in order.
    for (const QString& message : std::exchange(m_outbox, {})) {
        if (!m_socket) {
            return;
        }
        m_socket->sendTextMessage(message);
    }
}

void TranscribeWebSocketSession::handleFailure(const QString& description)
{
    if (!m_socket || !m_shouldContinueReceive) {
        return;
    }
    using Kind = TranscribeWebSocketEvent::Kind;
    if (m_isOpen) {
        qCCritical(lcTranscribeWS, "receive: %s", qUtf8Printable(description));
        teardown();
        m_onEvent(TranscribeWebSocketEvent::of(Kind::TransportFailed, description));
        return;
    }
    qCCritical(lcTranscribeWS, "start_session send failed: %s", qUtf8Printable(description));
    teardown();
    m_onEvent(TranscribeWebSocketEvent::of(Kind::StartSessionSendFailed, description));
}

void TranscribeWebSocketSession::handleTextFrame(const QString& text)
{
    if (m_shouldContinueReceive) {
        parseAndEmit(text);
    }
}

void TranscribeWebSocketSession::handleBinaryFrame(const QByteArray& bytes)
{
    const auto text = strictUtf8(bytes);
    if (!text || !m_shouldContinueReceive) {
        return;
    }
    parseAndEmit(*text);
}

void TranscribeWebSocketSession::parseAndEmit(const QString& text)
{
    using Kind = TranscribeWebSocketEvent::Kind;
    QString unknownType;
    const auto event = TranscribeProtocol::parseServerMessage(text, &unknownType);
    if (!event) {
        if (!unknownType.isEmpty()) {
            qCDebug(lcTranscribeWS, "unknown type %s", qUtf8Printable(unknownType));
        }
        return;
    }
    switch (event->kind) {
    case Kind::SessionReady:
        if (m_startSound) {
            m_startSound->play();
        }
        break;
    case Kind::SessionComplete:
        qCInfo(lcTranscribeWS, "session_complete — finalizing receive loop");
        m_onEvent(*event);
        teardown();
        return;
    case Kind::ServerError:
        qCCritical(lcTranscribeWS, "server error %s: %s", qUtf8Printable(event->code),
                   qUtf8Printable(event->message));
        break;
    default:
        break;
    }
    m_onEvent(*event);
}

// Stops receiving and closes with 1001; closed() follows once the socket is gone. The close
// waits for what was already written (the last audio and "end_session"), and a peer that never
// answers the close is cut off after a grace period.
void TranscribeWebSocketSession::teardown()
{
    m_shouldContinueReceive = false;
    m_handshakeTimer.stop();
    m_outbox.clear();
    if (!m_socket) {
        return;
    }
    QWebSocket* socket = std::exchange(m_socket, nullptr);
    socket->disconnect(this);
    const bool wasOpen = std::exchange(m_isOpen, false);
    if (!wasOpen || socket->state() != QAbstractSocket::ConnectedState) {
        socket->abort();
        socket->deleteLater();
        QTimer::singleShot(0, this, &TranscribeWebSocketSession::finishClose);
        return;
    }
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        socket->deleteLater();
        finishClose();
    });
    QTimer::singleShot(kCloseGraceMs, socket, &QWebSocket::abort);
    socket->close(QWebSocketProtocol::CloseCodeGoingAway);
}

void TranscribeWebSocketSession::finishClose()
{
    m_isClosed = true;
    emit closed();
}
