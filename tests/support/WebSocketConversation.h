#pragma once

#include "RecordedRequest.h"
#include "WebSocketMessage.h"

#include <QList>
#include <QObject>

class QJsonObject;
class QWebSocket;

// The server side of one accepted WebSocket connection. A test scripts it by reacting to
// messageReceived (answer, close with a code, or cut the TCP connection mid-stream); every
// frame the client sent stays recorded in arrival order.
class WebSocketConversation : public QObject
{
    Q_OBJECT

public:
    // Takes ownership of the socket.
    WebSocketConversation(QWebSocket* socket, RecordedRequest handshake, QObject* parent = nullptr);

    const RecordedRequest& handshake() const { return m_handshake; }
    QString path() const { return m_handshake.path; }
    // The subprotocol the server echoed in its handshake answer (empty when none).
    QString subprotocol() const;
    const QList<WebSocketMessage>& messages() const { return m_messages; }
    bool isConnected() const;
    // The code of the closing handshake: the client's when it closed first, 1005 when its close
    // frame carried none.
    int closeCode() const;

    void sendText(const QString& text);
    void sendJson(const QJsonObject& message);
    void sendBinary(const QByteArray& payload);
    // A ping after what was sent before it: its pong shows that the client has read all of that.
    void ping();
    void close(int code, const QString& reason = {});
    // Cuts the TCP connection without a close frame.
    void drop();

signals:
    void messageReceived(const WebSocketMessage& message);
    void pongReceived();
    void disconnected();

private:
    void record(const QByteArray& payload, bool binary);

    QWebSocket* m_socket;
    RecordedRequest m_handshake;
    QList<WebSocketMessage> m_messages;
};
