/*
 * Accepts TCP connections itself and looks at each request head before QWebSocketServer sees it.
 * inspect() runs on readyRead until the head is complete, then the policy decides between
 * refuse(), which answers and closes, and pass(), which hands the socket over. takeUpgraded()
 * later joins the finished WebSocket with its recorded handshake through m_pending, keyed by the
 * client's port because the QWebSocket does not expose its TCP socket.
 */
#include "WebSocketListener.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <optional>

namespace {

// A handshake head larger than this is not a handshake the client under test would send.
constexpr qsizetype kMaxHandshakeBytes = 64 * 1024;
constexpr QByteArrayView kEndOfHandshakeHead = "\r\n\r\n";

QString refusalError(int status)
{
    switch (status) {
    case 401:
        return QStringLiteral("unauthorized");
    case 404:
        return QStringLiteral("not_found");
    default:
        return QStringLiteral("bad_request");
    }
}

// Content-Length counts the bytes of the compact JSON, so the body must be built before the head.
QByteArray refusalMessage(int status)
{
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("error"), refusalError(status)}})
                                .toJson(QJsonDocument::Compact);
    return "HTTP/1.1 " + QByteArray::number(status) + " Refused\r\nContent-Type: application/json\r\n" +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

WebSocketListener::WebSocketListener(Policy policy, Acceptor acceptor, QObject* parent)
    : QObject(parent), m_policy(std::move(policy)), m_acceptor(std::move(acceptor)),
      m_tcpServer(new QTcpServer(this)),
      m_webSocketServer(
          new QWebSocketServer(QStringLiteral("kestro-test-server"), QWebSocketServer::NonSecureMode, this))
{
    // One signal may stand for several waiting connections, hence the loop until none is left.
    connect(m_tcpServer, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_tcpServer->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { inspect(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [socket] { socket->deleteLater(); });
        }
    });
    connect(m_webSocketServer, &QWebSocketServer::newConnection, this, &WebSocketListener::takeUpgraded);
}

WebSocketListener::~WebSocketListener() = default;

Result<quint16, QString> WebSocketListener::listen(quint16 port)
{
    if (!m_tcpServer->listen(QHostAddress::LocalHost, port)) {
        return makeError(m_tcpServer->errorString());
    }
    return m_tcpServer->serverPort();
}

void WebSocketListener::inspect(QTcpSocket* socket)
{
    // Peeking leaves the bytes in the socket, since QWebSocketServer must read the same handshake
    // from its first byte after pass().
    const QByteArray buffered = socket->peek(socket->bytesAvailable());
    const qsizetype endOfHead = buffered.indexOf(kEndOfHandshakeHead);
    if (endOfHead < 0) {
        // An incomplete head is normal when it arrives in pieces; the next readyRead looks again
        // from the start. The limit keeps a head without an end from growing the buffer forever.
        if (buffered.size() > kMaxHandshakeBytes) {
            socket->abort();
        }
        return;
    }
    const std::optional<RecordedRequest> handshake = RecordedRequest::parseHead(buffered.left(endOfHead));
    if (!handshake) {
        refuse(socket, 400);
        return;
    }
    const HandshakeDecision decision = m_policy(*handshake);
    // A refusalStatus of 0 means accepted; another value is sent as the HTTP status.
    if (decision.refusalStatus != 0) {
        refuse(socket, decision.refusalStatus);
        return;
    }
    pass(socket, *handshake, decision.subprotocol);
}

void WebSocketListener::refuse(QTcpSocket* socket, int status)
{
    // Later bytes must not trigger a second answer. The disconnected connection stays, and it
    // deletes the socket once the written answer has gone out and the connection has closed.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    socket->write(refusalMessage(status));
    socket->disconnectFromHost();
}

void WebSocketListener::pass(QTcpSocket* socket, const RecordedRequest& handshake, const QString& subprotocol)
{
    // From here on QtWebSockets owns the socket's signals and its lifetime.
    disconnect(socket, nullptr, this, nullptr);
    // QWebSocketServer echoes only subprotocols it supports, so a new one is added before the
    // handshake reaches it. The list only grows, and each name is entered once.
    if (!subprotocol.isEmpty() && !m_subprotocols.contains(subprotocol)) {
        m_subprotocols.append(subprotocol);
        m_webSocketServer->setSupportedSubprotocols(m_subprotocols);
    }
    const quint16 clientPort = socket->peerPort();
    // Entered before the hand-over, so takeUpgraded() finds the entry whenever it runs.
    m_pending.insert(clientPort, PendingHandshake{socket, handshake});
    // A handshake QtWebSockets rejects never reaches takeUpgraded; forget it with its socket.
    connect(socket, &QObject::destroyed, this, [this, socket, clientPort] {
        // Ports are reused: if a new connection from port 40000 has replaced the entry before the
        // old socket is destroyed, the pointers differ and the new entry stays.
        if (m_pending.value(clientPort).socket == socket) {
            m_pending.remove(clientPort);
        }
    });
    m_webSocketServer->handleConnection(socket);
}

void WebSocketListener::takeUpgraded()
{
    while (QWebSocket* socket = m_webSocketServer->nextPendingConnection()) {
        // take() also removes the entry, so the socket's later destruction finds a null pointer
        // under that port and removes nothing.
        m_acceptor(socket, m_pending.take(socket->peerPort()).handshake);
    }
}
