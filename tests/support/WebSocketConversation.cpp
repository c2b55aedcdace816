/*
 * Wraps a QWebSocket so that incoming messages are stored and announced, while outgoing calls go
 * straight to the socket. Text and binary messages both pass through record(), which keeps them in
 * one list and so preserves their order across the two kinds. Pong and disconnect signals are
 * forwarded unchanged.
 */
#include "WebSocketConversation.h"

#include <QJsonDocument>
#include <QWebSocket>

WebSocketConversation::WebSocketConversation(QWebSocket* socket, RecordedRequest handshake, QObject* parent)
    : QObject(parent), m_socket(socket), m_handshake(std::move(handshake))
{
    // As a child, the socket is destroyed together with the conversation.
    m_socket->setParent(this);
    connect(m_socket, &QWebSocket::textMessageReceived, this,
            [this](const QString& text) { record(text.toUtf8(), false); });
    connect(m_socket, &QWebSocket::binaryMessageReceived, this,
            [this](const QByteArray& payload) { record(payload, true); });
    connect(m_socket, &QWebSocket::disconnected, this, &WebSocketConversation::disconnected);
    connect(m_socket, &QWebSocket::pong, this, &WebSocketConversation::pongReceived);
}

QString WebSocketConversation::subprotocol() const
{
    return m_socket->subprotocol();
}

bool WebSocketConversation::isConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

int WebSocketConversation::closeCode() const
{
    return int(m_socket->closeCode());
}

void WebSocketConversation::sendText(const QString& text)
{
    m_socket->sendTextMessage(text);
}

void WebSocketConversation::sendJson(const QJsonObject& message)
{
    sendText(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void WebSocketConversation::sendBinary(const QByteArray& payload)
{
    m_socket->sendBinaryMessage(payload);
}

void WebSocketConversation::ping()
{
    m_socket->ping();
}

void WebSocketConversation::close(int code, const QString& reason)
{
    m_socket->close(QWebSocketProtocol::CloseCode(code), reason);
}

void WebSocketConversation::drop()
{
    // Unlike close(), abort() ends the connection at once, without a closing handshake.
    m_socket->abort();
}

void WebSocketConversation::record(const QByteArray& payload, bool binary)
{
    // Stored before the signal, so a slot already finds the message in messages(). The signal's
    // reference points into the list and may dangle after a later append; a slot that keeps the
    // message must copy it.
    m_messages.append(WebSocketMessage{payload, binary});
    emit messageReceived(m_messages.constLast());
}
