#pragma once

#include "Core/Base/Result.h"
#include "HandshakeDecision.h"
#include "RecordedRequest.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

// The WebSocket side of the test peer. It reads each opening handshake before QtWebSockets
// does, so the caller can refuse it with a plain HTTP status (401 without a valid token, 404
// for an unknown path), which QWebSocketServer cannot. An accepted handshake is passed on to
// QWebSocketServer, which answers it and echoes the subprotocol the caller chose.
class WebSocketListener : public QObject
{
    Q_OBJECT

public:
    using Policy = std::function<HandshakeDecision(const RecordedRequest& handshake)>;
    // Receives each upgraded connection; ownership of the socket passes with it.
    using Acceptor = std::function<void(QWebSocket* socket, const RecordedRequest& handshake)>;

    WebSocketListener(Policy policy, Acceptor acceptor, QObject* parent = nullptr);
    ~WebSocketListener() override;

    // Listens on 127.0.0.1; port 0 picks a free one. Yields the port.
    Result<quint16, QString> listen(quint16 port);

private:
    struct PendingHandshake
    {
        QTcpSocket* socket = nullptr;
        RecordedRequest handshake;
    };

    void inspect(QTcpSocket* socket);
    void refuse(QTcpSocket* socket, int status);
    void pass(QTcpSocket* socket, const RecordedRequest& handshake, const QString& subprotocol);
    void takeUpgraded();

    Policy m_policy;
    Acceptor m_acceptor;
    QTcpServer* m_tcpServer;
    QWebSocketServer* m_webSocketServer;
    QStringList m_subprotocols;
    QHash<quint16, PendingHandshake> m_pending; // by the client's port
};
