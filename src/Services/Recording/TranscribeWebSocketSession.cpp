/*
 * Drives one transcription conversation over a ServerSocket and reports its progress through a
 * single callback. start() opens the socket and queues the start message, audio follows in call
 * order, and text and binary frames meet in one parser. Whether the socket has ever opened decides
 * how a failure is reported. The closing handshake begins on "session_complete" or a fixed delay
 * after the end message, and closed() then passes on the socket's own signal.
 */
#include "Services/Recording/TranscribeWebSocketSession.h"

#include "Core/Base/LogCategory.h"
#include "Core/Base/StrictUtf8.h"
#include "Services/Recording/RecordingStartSound.h"
#include "Services/Recording/TranscribeProtocol.h"

#include <QTimer>

KESTRO_LOGGING_CATEGORY(lcTranscribeWS, "TranscribeWS")

namespace {

ServerSocket::Options socketOptions()
{
    ServerSocket::Options options;
    options.maxMessageBytes = TranscribeWebSocketSession::kMaxMessageBytes;
    options.handshakeTimeoutMs = TranscribeWebSocketSession::kHandshakeTimeoutMs;
    return options;
}

} // namespace

// The callback is called without a check, so it must not be empty: calling an empty std::function
// throws. The socket is a child of the session and is destroyed with it.
TranscribeWebSocketSession::TranscribeWebSocketSession(const QString& wsBaseURL,
                                                       RecordingStartSound* startSound, EventCallback onEvent,
                                                       QObject* parent)
    : QObject(parent), m_wsBaseURL(wsBaseURL), m_startSound(startSound), m_onEvent(std::move(onEvent)),
      m_socket(new ServerSocket(socketOptions(), this))
{
    connect(m_socket, &ServerSocket::opened, this, [this] {
        // Set before the callback runs, so a failure raised from inside it already counts as one
        // of an open connection.
        m_wasOpen = true;
        qCInfo(lcTranscribeWS, "start_session sent");
        // This says only that the socket is open; the server's readiness comes later as
        // SessionReady.
        m_onEvent(TranscribeWebSocketEvent::of(TranscribeWebSocketEvent::Kind::HandshakeComplete));
    });
    connect(m_socket, &ServerSocket::failed, this, &TranscribeWebSocketSession::handleFailure);
    connect(m_socket, &ServerSocket::textReceived, this, &TranscribeWebSocketSession::parseAndEmit);
    connect(m_socket, &ServerSocket::binaryReceived, this, &TranscribeWebSocketSession::handleBinaryFrame);
    connect(m_socket, &ServerSocket::closed, this, &TranscribeWebSocketSession::closed);
}

TranscribeWebSocketSession::~TranscribeWebSocketSession() = default;

QUrl TranscribeWebSocketSession::backendURL(const QString& wsBaseURL)
{
    // The two strings are joined as they stand, so the base must come without a trailing slash.
    // Strict mode makes a malformed address an invalid QUrl instead of repairing it.
    return QUrl(wsBaseURL + QLatin1String(TranscribeProtocol::kPath), QUrl::StrictMode);
}

void TranscribeWebSocketSession::start(const QString& accessToken, const QString& language)
{
    m_socket->open(backendURL(m_wsBaseURL), accessToken);
    // Goes out first, as soon as the socket is open; whatever is given meanwhile follows in order.
    m_socket->sendText(TranscribeProtocol::startSession(language));
}

bool TranscribeWebSocketSession::canSendAudio() const
{
    const ServerSocket::State state = m_socket->state();
    return state == ServerSocket::State::Connecting || state == ServerSocket::State::Open;
}

void TranscribeWebSocketSession::sendPCMChunk(const QByteArray& pcm)
{
    // A chunk that comes before start() or after the close has begun is dropped without an event,
    // so the caller need not track the socket's state.
    if (canSendAudio()) {
        m_socket->sendText(TranscribeProtocol::audioChunk(pcm));
    }
}

void TranscribeWebSocketSession::endSessionThenClose()
{
    if (!canSendAudio()) {
        return;
    }
    m_socket->sendText(TranscribeProtocol::endSession());
    // Until the delay is over the socket goes on receiving, so a transcript of the last audio
    // still reaches the callback. The session is the timer's context: if it is destroyed first,
    // the teardown does not run.
    QTimer::singleShot(kCloseDelayMs, this, &TranscribeWebSocketSession::teardown);
}

void TranscribeWebSocketSession::handleFailure(const ServerSocketError& error)
{
    using Kind = TranscribeWebSocketEvent::Kind;
    if (m_wasOpen) {
        qCCritical(lcTranscribeWS, "receive: %s", qUtf8Printable(error.text()));
        m_onEvent(TranscribeWebSocketEvent::of(Kind::TransportFailed, error.detail));
        return;
    }
    qCCritical(lcTranscribeWS, "start_session send failed: %s", qUtf8Printable(error.text()));
    m_onEvent(TranscribeWebSocketEvent::of(Kind::StartSessionSendFailed, error.detail));
}

void TranscribeWebSocketSession::handleBinaryFrame(const QByteArray& bytes)
{
    // Bytes that strictUtf8 rejects are dropped whole, without an event or a log line.
    if (const auto text = strictUtf8(bytes)) {
        parseAndEmit(*text);
    }
}

void TranscribeWebSocketSession::parseAndEmit(const QString& text)
{
    using Kind = TranscribeWebSocketEvent::Kind;
    QString unknownType;
    const auto event = TranscribeProtocol::parseServerMessage(text, &unknownType);
    if (!event) {
        // An empty type here means a malformed frame or a blank transcript, which is passed over
        // without a log line.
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
        // The owner hears of the completion before the socket starts to close. The return below
        // keeps the event from being delivered a second time at the end of the method.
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
// answers the close is cut off after the socket's grace period.
void TranscribeWebSocketSession::teardown()
{
    m_socket->close(QWebSocketProtocol::CloseCodeGoingAway);
}
