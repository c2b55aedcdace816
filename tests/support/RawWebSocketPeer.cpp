/*
 * Plays the server side of a WebSocket by hand on a loopback port, one client at a time. A new
 * connection goes to take(), which resets the per-client state; its bytes go to read(), which
 * waits for the whole request head and, in Answer mode, has answer() send the 101 response. A
 * non-empty m_handshake marks the head as received, and from then on incoming bytes are only
 * counted. write() needs a client that has already connected.
 */
#include "RawWebSocketPeer.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

constexpr QByteArrayView kEndOfHead = "\r\n\r\n";
// RFC 6455, section 1.3.
constexpr QByteArrayView kAcceptGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

// The first matching line wins. The name in the line is lower-cased but `lowerName` is not, so it
// must be passed in lower case. Trimming also drops the "\r" that splitting at "\n" leaves behind.
QByteArray headerValue(const QByteArray& head, const QByteArray& lowerName)
{
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == lowerName) {
            return line.mid(colon + 1).trimmed();
        }
    }
    return {};
}

} // namespace

RawWebSocketPeer::RawWebSocketPeer(Handshake handshake, QObject* parent)
    : QObject(parent), m_handshakeMode(handshake), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &RawWebSocketPeer::take);
}

RawWebSocketPeer::~RawWebSocketPeer() = default;

Result<void, QString> RawWebSocketPeer::listen()
{
    if (!m_server->listen(QHostAddress::LocalHost, 0)) {
        return makeError(m_server->errorString());
    }
    return {};
}

QString RawWebSocketPeer::wsBaseUrl() const
{
    return QStringLiteral("ws://127.0.0.1:%1").arg(m_server->serverPort());
}

bool RawWebSocketPeer::isClientConnected() const
{
    return m_client && m_client->state() == QAbstractSocket::ConnectedState;
}

void RawWebSocketPeer::write(const QByteArray& bytes)
{
    m_client->write(bytes);
    m_client->flush();
}

QByteArray RawWebSocketPeer::frameHeader(quint8 opcode, quint64 payloadLength, bool final)
{
    QByteArray header;
    header.append(char((final ? 0x80 : 0x00) | opcode));
    if (payloadLength < 126) {
        header.append(char(payloadLength));
        return header;
    }
    // Lengths from 126 up go in big-endian order after a marker: 300 (0x012C) gives 126, 0x01,
    // 0x2C, while 70000 gives 127 and eight bytes.
    const int lengthBytes = payloadLength <= 0xFFFF ? 2 : 8;
    header.append(char(lengthBytes == 2 ? 126 : 127));
    for (int shift = (lengthBytes - 1) * 8; shift >= 0; shift -= 8) {
        header.append(char((payloadLength >> shift) & 0xFF));
    }
    return header;
}

void RawWebSocketPeer::take()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        if (m_client) {
            m_client->deleteLater();
        }
        m_client = socket;
        m_handshake.clear();
        m_bytesAfterHandshake = 0;
        connect(socket, &QTcpSocket::readyRead, this, &RawWebSocketPeer::read);
    }
}

void RawWebSocketPeer::read()
{
    if (!m_handshake.isEmpty()) {
        m_bytesAfterHandshake += m_client->readAll().size();
        return;
    }
    // Peeking leaves an unfinished head in the socket, so the next readyRead searches it again
    // from its start, even when the empty line is split between two arrivals.
    const QByteArray buffered = m_client->peek(m_client->bytesAvailable());
    const qsizetype endOfHead = buffered.indexOf(kEndOfHead);
    if (endOfHead < 0) {
        return;
    }
    m_handshake = m_client->read(endOfHead + kEndOfHead.size());
    if (m_handshakeMode == Handshake::Answer) {
        answer(m_handshake);
    }
    // Bytes that came together with the head are counted here, as no further readyRead is due for
    // them.
    m_bytesAfterHandshake += m_client->readAll().size();
}

void RawWebSocketPeer::answer(const QByteArray& head)
{
    // The hash covers the key as the text it was sent in, not decoded, and the Base64 is of the
    // raw digest, not of its hex form.
    const QByteArray accept =
        QCryptographicHash::hash(headerValue(head, "sec-websocket-key") + kAcceptGuid.toByteArray(),
                                 QCryptographicHash::Sha1)
            .toBase64();
    QByteArray response = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                          "Sec-WebSocket-Accept: " +
                          accept + "\r\n";
    // An offer of "a, b" echoes "a"; without the header the value is empty and the response names
    // no subprotocol.
    const QByteArray offered = headerValue(head, "sec-websocket-protocol").split(',').value(0).trimmed();
    if (!offered.isEmpty()) {
        response += "Sec-WebSocket-Protocol: " + offered + "\r\n";
    }
    write(response + "\r\n");
    emit handshakeAnswered();
}
