/*
 * Runs one channel's live transcription as a phase machine driven by socket signals, timers and
 * two coroutines. start() fetches a token and opens a connection; the server's ready message lets
 * audio through, and a failure leads back to Connecting after a delay. The phase decides whether a
 * chunk is sent, a reconnect is allowed or a wait is released, so late callbacks find out from it
 * that they no longer apply. finish() ends the capture and is the only way to Stopped.
 */
#include "Services/Meeting/MeetingLiveSession.h"

#include "Core/Base/LogCategory.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QTimer>

KESTRO_LOGGING_CATEGORY(lcMeetingLive, "MeetingLive")

namespace {

ServerSocket::Options socketOptions()
{
    ServerSocket::Options options;
    options.maxMessageBytes = MeetingLiveSession::kMaxMessageBytes;
    // The socket's close grace uses the same five seconds as the wait for the server's
    // confirmation.
    options.closeGraceMs = MeetingLiveSession::kFinishTimeoutMs;
    return options;
}

QString phaseName(MeetingLiveSession::Phase phase)
{
    using Phase = MeetingLiveSession::Phase;
    switch (phase) {
    case Phase::Idle:
        return QStringLiteral("idle");
    case Phase::Connecting:
        return QStringLiteral("connecting");
    case Phase::Ready:
        return QStringLiteral("ready");
    case Phase::Finishing:
        return QStringLiteral("finishing");
    case Phase::Stopped:
        return QStringLiteral("stopped");
    }
    return QString();
}

} // namespace

MeetingLiveSession::MeetingLiveSession(QString channel, QString wsBaseURL, AccessTokenProvider getToken,
                                       EventCallback onEvent, QObject* parent)
    : QObject(parent), m_channel(std::move(channel)), m_wsBaseURL(std::move(wsBaseURL)),
      m_getToken(std::move(getToken)), m_onEvent(std::move(onEvent))
{}

MeetingLiveSession::~MeetingLiveSession() = default;

void MeetingLiveSession::start(const std::optional<QString>& title, const std::optional<QString>& publicRef)
{
    m_title = title;
    m_publicRef = publicRef;
    setPhase(Phase::Connecting);
    connectWithToken();
}

void MeetingLiveSession::send(const QByteArray& chunk)
{
    QMetaObject::invokeMethod(
        this,
        [this, chunk] {
            // The phase is tested when the queued call runs, not when send() was called, because
            // only the session's own thread may read m_phase and m_socket.
            if (m_phase == Phase::Ready && m_socket) {
                m_socket->sendText(MeetingCaptureProtocol::audioChunk(chunk));
            }
        },
        Qt::QueuedConnection);
}

void MeetingLiveSession::setPhase(Phase phase)
{
    if (phase == m_phase) {
        return;
    }
    qCInfo(lcMeetingLive, "%s: %s → %s", qUtf8Printable(m_channel), qUtf8Printable(phaseName(m_phase)),
           qUtf8Printable(phaseName(phase)));
    m_phase = phase;
}

bool MeetingLiveSession::mayConnect() const
{
    // False in Ready, Finishing and Stopped, so a retry timer or token that arrives late opens
    // nothing. m_meetingGone is never reset, which makes NOT_FOUND final for this session.
    return m_phase == Phase::Connecting && !m_meetingGone;
}

void MeetingLiveSession::connectLater()
{
    // With this as the context object, the timer does not fire into a destroyed session.
    QTimer::singleShot(kRetryDelayMs, Qt::PreciseTimer, this, [this] { connectWithToken(); });
}

QCoro::Task<void> MeetingLiveSession::connectWithToken()
{
    if (!mayConnect()) {
        co_return;
    }
    // The session can be destroyed or finished during the wait for the token, so both are tested
    // again before any member is used.
    QPointer self(this);
    // The copy lives in the coroutine frame, so the provider outlasts the session if that is
    // destroyed during the wait.
    const AccessTokenProvider getToken = m_getToken;
    const std::optional<QString> token = co_await getToken();
    if (!self || !mayConnect()) {
        co_return;
    }
    // No token is treated like a dropped connection: the session stays in Connecting and asks
    // again after the delay.
    if (!token) {
        connectLater();
        co_return;
    }
    open(*token);
}

// One connection: replaces the current one, carries the transcript so far, sends "capture_start"
// once the handshake is through.
void MeetingLiveSession::open(const QString& token)
{
    releaseSocket();
    auto* socket = new ServerSocket(socketOptions(), this);
    m_socket = socket;
    // Must come before the clear below. With "A" carried and "B" as the last text, the carried
    // text becomes "A", a blank line and "B", and the new connection's transcript is added after
    // it.
    m_carriedText = runningText();
    m_lastText.clear();
    connect(socket, &ServerSocket::opened, this, [this, socket] {
        // The reference is read when the socket opens, so a reconnect sends the one the server
        // gave earlier and not just the one from start().
        socket->sendText(MeetingCaptureProtocol::captureStart(m_channel, m_title, m_publicRef));
    });
    connect(socket, &ServerSocket::textReceived, this, &MeetingLiveSession::handleText);
    connect(socket, &ServerSocket::failed, this, &MeetingLiveSession::handleFailure);

    qCInfo(lcMeetingLive, "connecting %s ref=%s", qUtf8Printable(m_channel),
           qUtf8Printable(m_publicRef.value_or(QStringLiteral("new"))));
    socket->open(QUrl(m_wsBaseURL + QLatin1String(MeetingCaptureProtocol::kPath), QUrl::StrictMode), token);
}

void MeetingLiveSession::handleText(const QString& text)
{
    const auto message = MeetingCaptureProtocol::parse(text);
    if (!message) {
        return;
    }
    using Type = MeetingCaptureProtocol::ServerMessage::Type;
    switch (message->type) {
    case Type::Ready:
        // Stored before the event goes out, so that a reconnect or finish() uses the server's
        // reference.
        m_publicRef = message->value;
        // A ready message that arrives while finishing must not move the phase back, or audio
        // would flow again after the end message.
        if (m_phase == Phase::Connecting) {
            setPhase(Phase::Ready);
        }
        m_onEvent(MeetingLiveEvent::ready(*message->value));
        return;
    case Type::Partial:
        if (message->value) {
            m_lastText = *message->value;
        }
        m_onEvent(MeetingLiveEvent::transcript(runningText()));
        return;
    case Type::Complete:
        resumeCompletion();
        return;
    case Type::Error:
        qCCritical(lcMeetingLive, "server error %s: %s", qUtf8Printable(message->code),
                   qUtf8Printable(message->message));
        m_onEvent(MeetingLiveEvent::error(message->code, message->message));
        if (message->code == QLatin1String("NOT_FOUND")) {
            m_meetingGone = true;
        }
        return;
    }
}

void MeetingLiveSession::handleFailure(const ServerSocketError& error)
{
    // Released first, so that nothing more from the failed socket reaches the session while it
    // decides what to do next.
    releaseSocket();
    if (m_phase == Phase::Ready) {
        setPhase(Phase::Connecting);
    }
    // If finish() is waiting, the connection that would confirm is gone, so the wait ends now and
    // not at the timeout.
    resumeCompletion();
    if (!mayConnect()) {
        return;
    }
    qCInfo(lcMeetingLive, "dropped: %s — reconnecting", qUtf8Printable(error.text()));
    connectLater();
}

void MeetingLiveSession::resumeCompletion()
{
    // Called by the server's confirmation, by a failure and by the timeout. Whichever comes first
    // releases finish(); the phase then leaves Finishing, so the others do nothing.
    if (m_phase == Phase::Finishing) {
        emit completionReleased();
    }
}

QCoro::Task<std::optional<QString>> MeetingLiveSession::finish()
{
    // Behind every chunk handed to send() before this call: the timer fires only after the events
    // already posted.
    QPointer self(this);
    QTimer hop;
    hop.setSingleShot(true);
    hop.start(0);
    co_await qCoro(hop).waitForTimeout();
    if (!self) {
        co_return std::nullopt;
    }
    // A copy: QCoro moves from an lvalue given to co_return, and the member must keep its value.
    std::optional<QString> publicRef = m_publicRef;
    // Another finish() already owns the shutdown; this call returns the reference known so far
    // without waiting for it.
    if (m_phase == Phase::Finishing || m_phase == Phase::Stopped) {
        co_return publicRef;
    }
    // Without a ready connection there is no capture to end, so the session goes straight to
    // Stopped.
    if (m_phase == Phase::Ready && m_socket) {
        setPhase(Phase::Finishing);
        m_socket->sendText(MeetingCaptureProtocol::captureEnd());
        QTimer::singleShot(kFinishTimeoutMs, Qt::PreciseTimer, this, &MeetingLiveSession::resumeCompletion);
        co_await qCoro(this, &MeetingLiveSession::completionReleased);
        if (!self) {
            co_return std::nullopt;
        }
    }
    // Set before the socket is released, so that a pending retry timer or token request finds
    // mayConnect() false.
    setPhase(Phase::Stopped);
    releaseSocket();
    // Read again because a ready message during the wait may have replaced the reference.
    publicRef = m_publicRef;
    co_return publicRef;
}

// Lets go of the current connection: its signals no longer reach the session, it is closed
// (1000) when still open, and deleted once it is gone.
void MeetingLiveSession::releaseSocket()
{
    ServerSocket* socket = m_socket;
    m_socket = nullptr;
    if (!socket) {
        return;
    }
    // Disconnecting comes before close(), so that closing on purpose cannot reach handleFailure()
    // and start a reconnect. The deleteLater connection is made afterwards with the socket itself
    // as receiver.
    socket->disconnect(this);
    connect(socket, &ServerSocket::closed, socket, &QObject::deleteLater);
    socket->close(QWebSocketProtocol::CloseCodeNormal);
}

QString MeetingLiveSession::runningText() const
{
    if (m_carriedText.isEmpty()) {
        return m_lastText;
    }
    if (m_lastText.isEmpty()) {
        return m_carriedText;
    }
    return m_carriedText + QLatin1String("\n\n") + m_lastText;
}
