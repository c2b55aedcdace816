#include "Services/Meeting/MeetingLiveSession.h"

#include "Core/Base/LogCategory.h"
#include "Core/BearerEndpoint.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QNetworkRequest>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketHandshakeOptions>

KESTRO_LOGGING_CATEGORY(lcMeetingLive, "MeetingLive")

MeetingLiveSession::MeetingLiveSession(QString channel, QString wsBaseURL, AccessTokenProvider getToken,
                                       EventCallback onEvent, QObject* parent)
    : QObject(parent), m_channel(std::move(channel)), m_wsBaseURL(std::move(wsBaseURL)),
      m_getToken(std::move(getToken)), m_onEvent(std::move(onEvent))
{}

MeetingLiveSession::~MeetingLiveSession()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void MeetingLiveSession::start(const std::optional<QString>& title, const std::optional<QString>& publicRef)
{
    m_title = title;
    m_publicRef = publicRef;
    connectWithToken();
}

void MeetingLiveSession::send(const QByteArray& chunk)
{
    QMetaObject::invokeMethod(
        this,
        [this, chunk] {
            if (m_ready && !m_finishing && m_socket) {
                m_socket->sendTextMessage(MeetingCaptureProtocol::audioChunk(chunk));
            }
        },
        Qt::QueuedConnection);
}

void MeetingLiveSession::connectLater()
{
    QTimer::singleShot(kRetryDelayMs, Qt::PreciseTimer, this, [this] { connectWithToken(); });
}

QCoro::Task<void> MeetingLiveSession::connectWithToken()
{
    if (m_stopped || m_finishing) {
        co_return;
    }
    QPointer self(this);
    const AccessTokenProvider getToken = m_getToken;
    const std::optional<QString> token = co_await getToken();
    if (!self || m_stopped || m_finishing) {
        co_return;
    }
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
    closeSocket();
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket = socket;
    m_ready = false;
    m_carriedText = runningText();
    m_lastText.clear();
    connect(socket, &QWebSocket::connected, this, [this, socket] {
        if (socket == m_socket) {
            sendStart();
        }
    });
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString& text) { handleText(socket, text); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        handleFailure(
            socket, socket->closeReason().isEmpty()
                        ? QStringLiteral("The connection was closed (code %1).").arg(int(socket->closeCode()))
                        : socket->closeReason());
    });
    connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            [this, socket] { handleFailure(socket, socket->errorString()); });

    qCInfo(lcMeetingLive, "connecting %s ref=%s", qUtf8Printable(m_channel),
           qUtf8Printable(m_publicRef.value_or(QStringLiteral("new"))));
    const QUrl url(m_wsBaseURL + QLatin1String(MeetingCaptureProtocol::kPath), QUrl::StrictMode);
    if (!url.scheme().startsWith(QLatin1String("ws")) || !BearerEndpoint::isTrusted(url)) {
        QTimer::singleShot(0, this, [this, socket] {
            handleFailure(socket, QStringLiteral("unsupported or insecure URL"));
        });
        return;
    }
    QWebSocketHandshakeOptions options;
    options.setSubprotocols({QLatin1String(MeetingCaptureProtocol::kAuthSubprotocolPrefix) + token});
    socket->open(QNetworkRequest(url), options);
}

void MeetingLiveSession::sendStart()
{
    m_socket->sendTextMessage(MeetingCaptureProtocol::captureStart(m_channel, m_title, m_publicRef));
}

void MeetingLiveSession::handleText(QWebSocket* socket, const QString& text)
{
    if (socket != m_socket) {
        return;
    }
    const auto message = MeetingCaptureProtocol::parse(text);
    if (!message) {
        return;
    }
    using Type = MeetingCaptureProtocol::ServerMessage::Type;
    switch (message->type) {
    case Type::Ready:
        m_publicRef = message->value;
        m_ready = true;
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
            m_stopped = true;
        }
        return;
    }
}

void MeetingLiveSession::handleFailure(QWebSocket* socket, const QString& description)
{
    if (socket != m_socket) {
        return;
    }
    m_ready = false;
    closeSocket();
    resumeCompletion();
    if (m_stopped || m_finishing) {
        return;
    }
    qCInfo(lcMeetingLive, "dropped: %s — reconnecting", qUtf8Printable(description));
    connectLater();
}

void MeetingLiveSession::resumeCompletion()
{
    if (!m_awaitingCompletion) {
        return;
    }
    m_awaitingCompletion = false;
    emit completionReleased();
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
    if (m_finishing) {
        co_return publicRef;
    }
    m_finishing = true;
    if (m_ready && m_socket) {
        m_awaitingCompletion = true;
        m_socket->sendTextMessage(MeetingCaptureProtocol::captureEnd());
        QTimer::singleShot(kFinishTimeoutMs, Qt::PreciseTimer, this, &MeetingLiveSession::resumeCompletion);
        co_await qCoro(this, &MeetingLiveSession::completionReleased);
        if (!self) {
            co_return std::nullopt;
        }
    }
    m_stopped = true;
    m_ready = false;
    if (m_socket) {
        m_socket->close(QWebSocketProtocol::CloseCodeNormal);
    }
    closeSocket();
    publicRef = m_publicRef;
    co_return publicRef;
}

// Lets go of the current connection: its signals no longer reach the session, and it is deleted
// once its close is through.
void MeetingLiveSession::closeSocket()
{
    QWebSocket* socket = m_socket;
    m_socket = nullptr;
    if (!socket) {
        return;
    }
    socket->disconnect(this);
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        socket->deleteLater();
        return;
    }
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kFinishTimeoutMs, socket, &QWebSocket::abort);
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
