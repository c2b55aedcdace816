#include "FloodingHttpPeer.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace {

constexpr qint64 kChunkBytes = 64 * 1024;
// The socket's own buffer is kept about this full; more is written as it drains.
constexpr qint64 kPendingBytes = 256 * 1024;
// Even an endless answer stops here, so a client that never stops cannot hang the test run.
constexpr qint64 kSafetyStopBytes = qint64(2) * 1024 * 1024 * 1024;

} // namespace

FloodingHttpPeer::FloodingHttpPeer(Answer answer, qint64 announcedBytes)
    : m_answer(answer), m_announced(announcedBytes)
{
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
    auto* headerSeen = new bool(false);
    connect(socket, &QObject::destroyed, this, [headerSeen] { delete headerSeen; });
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, headerSeen] {
        socket->readAll();
        if (*headerSeen) {
            return;
        }
        *headerSeen = true;
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
        head += m_answer == Answer::endlessChunked
                    ? QByteArray("Transfer-Encoding: chunked\r\n")
                    : "Content-Length: " + QByteArray::number(m_announced) + "\r\n";
        socket->write(head + "\r\n");
        feed(socket);
    });
    connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { feed(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
        ++m_closed;
        socket->deleteLater();
    });
}

void FloodingHttpPeer::feed(QTcpSocket* socket)
{
    const qint64 limit = m_answer == Answer::hugeWithLength ? m_announced : kSafetyStopBytes;
    while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < kPendingBytes &&
           m_sent < limit) {
        const qint64 size = std::min(kChunkBytes, limit - m_sent);
        const QByteArray body(size, ' ');
        if (m_answer == Answer::endlessChunked) {
            socket->write(QByteArray::number(size, 16) + "\r\n" + body + "\r\n");
        } else {
            socket->write(body);
        }
        m_sent += size;
    }
}
