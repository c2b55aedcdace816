/*
 * Answers each connection once, with a body of spaces that is either pushed as fast as the socket
 * drains or dripped out by a timer. serve() sends the head and hands the socket to feed() or
 * trickle(), which carry on from the socket's or the timer's signals. All connections share one
 * count of sent bytes, and both ways of sending stop by that count, so a test that needs the full
 * amount on a connection needs a peer of its own.
 */
#include "FloodingHttpPeer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr qint64 kChunkBytes = 64 * 1024;
// The socket's own buffer is kept about this full; more is written as it drains.
constexpr qint64 kPendingBytes = 256 * 1024;
// Even an endless answer stops here, so a client that never stops cannot hang the test run.
constexpr qint64 kSafetyStopBytes = qint64(2) * 1024 * 1024 * 1024;
// A trickle: one byte every half second.
constexpr int kTrickleIntervalMs = 500;

} // namespace

FloodingHttpPeer::FloodingHttpPeer(Answer answer, qint64 announcedBytes)
    : m_answer(answer), m_announced(announcedBytes)
{
    // No port is given, so the system picks a free one, which address() reads back.
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            serve(socket);
        }
    });
}

QString FloodingHttpPeer::address(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

void FloodingHttpPeer::serve(QTcpSocket* socket)
{
    // The flag has to outlive this call, because readyRead can fire many times on one connection.
    // It is freed together with the socket.
    auto* headerSeen = new bool(false);
    connect(socket, &QObject::destroyed, this, [headerSeen] { delete headerSeen; });
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, headerSeen] {
        socket->readAll();
        // The first bytes to arrive trigger the answer; later input is read and dropped.
        if (*headerSeen) {
            return;
        }
        *headerSeen = true;
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
        head += chunked() ? QByteArray("Transfer-Encoding: chunked\r\n")
                          : "Content-Length: " + QByteArray::number(m_announced) + "\r\n";
        socket->write(head + "\r\n");
        if (m_answer == Answer::trickleWithLength || m_answer == Answer::trickleChunked) {
            trickle(socket);
            return;
        }
        feed(socket);
        // Each time the socket hands bytes on, feed() tops its buffer up again, so the client's
        // reading sets the pace.
        connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { feed(socket); });
    });
    connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
        ++m_closed;
        socket->deleteLater();
    });
}

void FloodingHttpPeer::trickle(QTcpSocket* socket)
{
    // As the socket's child, the timer goes when the socket does.
    auto* timer = new QTimer(socket);
    timer->setInterval(kTrickleIntervalMs);
    connect(timer, &QTimer::timeout, socket, [this, socket, timer] {
        if (socket->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            return;
        }
        // The end is noticed one tick after the last byte: with 3 bytes announced they leave at
        // about 0.5, 1 and 1.5 seconds, and the closing chunk at 2.
        if (m_sent >= m_announced) {
            timer->stop();
            if (chunked()) {
                socket->write("0\r\n\r\n");
            }
            return;
        }
        // Only the space counts as body; the chunk's framing is left out of m_sent.
        socket->write(chunked() ? QByteArray("1\r\n \r\n") : QByteArray(" "));
        ++m_sent;
    });
    timer->start();
}

void FloodingHttpPeer::feed(QTcpSocket* socket)
{
    const qint64 limit = m_answer == Answer::hugeWithLength ? m_announced : kSafetyStopBytes;
    while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < kPendingBytes &&
           m_sent < limit) {
        // The last piece is cut to what remains: 100000 announced bytes go out as 65536 and then
        // 34464, which meets the Content-Length exactly.
        const qint64 size = std::min(kChunkBytes, limit - m_sent);
        const QByteArray body(size, ' ');
        if (chunked()) {
            // Chunk sizes are written in hexadecimal, so 65536 is announced as "10000".
            socket->write(QByteArray::number(size, 16) + "\r\n" + body + "\r\n");
        } else {
            socket->write(body);
        }
        m_sent += size;
    }
}
