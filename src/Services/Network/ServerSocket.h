#pragma once

#include "Services/Network/ServerSocketError.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWebSocketProtocol>

#include <optional>

class QWebSocket;

// One WebSocket connection to the Kestro server, the transport of every socket endpoint
// (/ws/transcribe, /ws/capture, ...). open() offers the subprotocol "kestro.auth.<token>", so the
// token travels in the handshake: wss:// is accepted for any host, plain ws:// only for this
// machine, anything else is refused before a byte is sent. Messages are bounded in size (text
// and binary alike, `maxMessageBytes`): a larger one is refused from its frame header, before its
// payload is read, and ends the connection with 1009 and messageTooLarge. While open, a ping goes
// out every `keepAliveMs`; when nothing (message or pong) has been heard for `livenessTimeoutMs`
// the connection counts as lost (timedOut).
//
// The connection runs through one state: Idle → Connecting → Open → Closing → Closed, Closed
// reachable from every state and final; every change is logged under "kestro.ServerSocket" with
// the address without its query (never the token). Text and binary given while Connecting wait
// and go out in order as soon as the connection is open, before opened(); from Closing on nothing
// is sent and nothing received is delivered.
//
// Threading and ownership: the object lives on the thread that creates it (the main thread);
// every call comes from there and every signal is emitted there. The owner holds it (a QObject
// child or a unique_ptr) and makes one per connection: a Closed socket stays closed. close()
// ends an attempt in flight at once; on an open connection it sends the close frame after what
// was already written, and cuts a peer that does not answer it after `closeGraceMs`. closed() is
// emitted once, always last and always from the event loop (never inside a call of the owner),
// after failed() when the connection ended without close(). Destroying the object drops the
// connection without a close frame; a slot of its own signals lets it go with deleteLater().
class ServerSocket : public QObject
{
    Q_OBJECT

public:
    enum class State
    {
        Idle,
        Connecting,
        Open,
        Closing,
        Closed
    };

    struct Options
    {
        // The largest message accepted, text or binary, in bytes of its payload.
        qint64 maxMessageBytes = 1024 * 1024;
        int handshakeTimeoutMs = 60000;
        // 0: no pings and no liveness check.
        int keepAliveMs = 20000;
        int livenessTimeoutMs = 45000;
        int closeGraceMs = 3000;
    };

    static constexpr auto kAuthSubprotocolPrefix = "kestro.auth.";

    explicit ServerSocket(Options options, QObject* parent = nullptr);
    ~ServerSocket() override;

    // Idle only. A refused address is reported as failed(badURL) after open() has returned.
    void open(const QUrl& url, const QString& accessToken);
    State state() const { return m_state; }

    // True when the message was written or is waiting for the connection to open; false from
    // Closing on (and before open()), when it is dropped.
    bool sendText(const QString& text);
    bool sendJson(const QJsonObject& message);
    bool sendBinary(const QByteArray& bytes);
    // Ends the connection from this side; nothing is sent afterwards. No failed() follows.
    void close(QWebSocketProtocol::CloseCode code = QWebSocketProtocol::CloseCodeNormal,
               const QString& reason = {});

    // The JSON text frame that carries bytes: {"type":"<type>","data":"<standard base64>"}.
    static QString base64Message(QLatin1StringView type, const QByteArray& bytes);

signals:
    void stateChanged(ServerSocket::State state);
    void opened();
    void textReceived(const QString& text);
    void binaryReceived(const QByteArray& bytes);
    // The connection could not be made or ended without close(); once, then closed().
    void failed(const ServerSocketError& error);
    void closed();

private:
    struct Outgoing
    {
        QString text;
        QByteArray bytes;
        bool binary = false;
    };

    void setState(State state);
    bool send(Outgoing message);
    void write(const Outgoing& message);
    void handleConnected();
    void handleClosingHandshake();
    void handleDisconnected();
    void handleSocketError();
    void handleText(const QString& text);
    void handleBinary(const QByteArray& bytes);
    void keepAlive();
    void fail(const ServerSocketError& error);
    void release();
    void finishLater();

    Options m_options;
    State m_state = State::Idle;
    QString m_address; // for logs: without the query
    QWebSocket* m_socket = nullptr;
    QList<Outgoing> m_outbox;
    // How an open connection is ending, once either side began the closing handshake.
    std::optional<ServerSocketError> m_ending;
    QTimer m_handshakeTimer;
    QTimer m_keepAliveTimer;
    QElapsedTimer m_lastHeard;
};
