/*
 * Serves one request per connection from the Qt event loop, starting no thread. acceptPending
 * turns waiting clients into Connection objects, whose read notifier and timers lead to
 * finishReading. That emits requestReceived, and the receiver answers by id through reply, which
 * writes the bytes and ends in drop. The phase of a Connection decides which step may act on it,
 * and an id no longer in m_connections counts as gone. drop also wakes accepting again, which
 * pauses while no place is free and nobody can give way.
 */
#include "Platform/PrivateRequestSocket.h"

#include "Core/Base/LogCategory.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

KESTRO_LOGGING_CATEGORY(lcRequestSocket, "RequestSocket")

namespace {

// The folder must be the user's own and writable by nobody else, or another user could swap the
// socket for one of theirs.
bool folderIsPrivate(const QString& folder)
{
    struct stat info
    {};
    // lstat does not follow a link, so a symbolic link to a folder fails the S_ISDIR test even
    // when its target would pass.
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    return info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

class PrivateRequestSocket::Connection : public QObject
{
public:
    // Phases only move forward, from reading to handling to writing; a connection may be dropped
    // while reading or writing.
    enum class Phase
    {
        reading,
        handling,
        writing,
    };

    Connection(int fd, quint64 id, QObject* parent) : QObject(parent), fd(fd), id(id) {}
    ~Connection() override
    {
        // The notifiers go before the descriptor is closed, so that neither is left watching a
        // number the system may hand out again.
        readNotifier.reset();
        writeNotifier.reset();
        ::close(fd);
    }

    int fd;
    quint64 id;
    Phase phase = Phase::reading;
    // Holds the request while reading and the reply while writing; finishReading empties it in
    // between.
    QByteArray bytes;
    qsizetype written = 0;
    std::unique_ptr<QSocketNotifier> readNotifier;
    std::unique_ptr<QSocketNotifier> writeNotifier;
    QTimer silence;
    // Serves twice: it bounds the whole read, then reply starts it again to bound the whole write.
    // It does not run while the request is being handled.
    QTimer limit;
};

PrivateRequestSocket::PrivateRequestSocket(QObject* parent) : PrivateRequestSocket(Limits{}, parent) {}

PrivateRequestSocket::PrivateRequestSocket(Limits limits, QObject* parent)
    : QObject(parent), m_limits(std::move(limits))
{}

PrivateRequestSocket::~PrivateRequestSocket()
{
    // Connections still open are children of this object, so QObject deletes them afterwards and
    // their destructors close their descriptors.
    m_acceptNotifier.reset();
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
    }
}

bool PrivateRequestSocket::listen(const QString& path)
{
    if (m_listenFd >= 0) {
        return true;
    }
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its closing zero byte, which the zeroed address supplies. With
    // the 108 bytes Linux gives sun_path, 107 bytes fit and 108 are refused.
    if (path.isEmpty() || encoded.size() >= qsizetype(sizeof(address.sun_path))) {
        qCWarning(lcRequestSocket) << "no usable socket path:" << path;
        return false;
    }
    if (!folderIsPrivate(QFileInfo(path).absolutePath())) {
        qCWarning(lcRequestSocket) << "the socket's folder is not private:" << path;
        return false;
    }
    struct stat existing
    {};
    if (::lstat(encoded.constData(), &existing) == 0) {
        if (existing.st_uid != ::geteuid()) {
            qCWarning(lcRequestSocket) << "refusing a socket path owned by another user:" << path;
            return false;
        }
        ::unlink(encoded.constData());
    }
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        qCCritical(lcRequestSocket) << "socket:" << errno;
        return false;
    }
    // The mask belongs to the whole process, so it is changed for the bind alone and put back at
    // once. A socket file starts from 0777, which 077 cuts to 0700 before the chmod makes it 0600.
    const mode_t previous = ::umask(077);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    const int bindError = errno;
    ::umask(previous);
    if (bound != 0 || ::listen(fd, 8) != 0) {
        qCCritical(lcRequestSocket) << "bind/listen" << path << ":" << (bound != 0 ? bindError : errno);
        ::close(fd);
        return false;
    }
    ::chmod(encoded.constData(), 0600);
    m_listenFd = fd;
    m_path = path;
    m_acceptNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_acceptNotifier.get(), &QSocketNotifier::activated, this, &PrivateRequestSocket::acceptPending);
    return true;
}

void PrivateRequestSocket::close()
{
    // Deleting a connection also deletes its timers and notifiers, so none of the lambdas holding
    // its pointer can run afterwards.
    for (Connection* connection : std::as_const(m_connections)) {
        delete connection;
    }
    m_connections.clear();
    if (m_listenFd < 0) {
        return;
    }
    m_acceptNotifier.reset();
    ::close(m_listenFd);
    m_listenFd = -1;
    ::unlink(QFile::encodeName(m_path).constData());
}

QList<quint64> PrivateRequestSocket::pending() const
{
    QList<quint64> ids;
    for (const Connection* connection : m_connections) {
        // Only requests handed out and not yet answered count. The ids come in the hash's order,
        // not in order of arrival.
        if (connection->phase == Connection::Phase::handling) {
            ids.append(connection->id);
        }
    }
    return ids;
}

PrivateRequestSocket::Connection* PrivateRequestSocket::slowestReader() const
{
    Connection* slowest = nullptr;
    for (Connection* connection : m_connections) {
        // Ids are given out in rising order, so the lowest one among the readers belongs to the
        // connection accepted first.
        if (connection->phase == Connection::Phase::reading && (!slowest || connection->id < slowest->id)) {
            slowest = connection;
        }
    }
    return slowest;
}

void PrivateRequestSocket::acceptPending()
{
    while (m_listenFd >= 0) {
        // Every place taken: a connection still sending its request after the others is the one to
        // give way, so that slow clients cannot hold every request back until their time runs out.
        Connection* giving = nullptr;
        if (m_connections.size() >= m_limits.maxConnections) {
            giving = slowestReader();
            if (!giving) {
                break;
            }
        }
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            break;
        }
        // The reader gives way only once accept4 has returned a new client; a wake-up with nobody
        // waiting costs no one a place.
        if (giving) {
            qCWarning(lcRequestSocket) << "dropped a connection still reading, for a new one";
            drop(giving->id);
        }
        ucred peer{};
        socklen_t size = sizeof(peer);
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) {
            qCWarning(lcRequestSocket) << "refused a connection from uid" << peer.uid;
            ::close(fd);
            emit peerRefused(peer.uid);
            continue;
        }
        auto* connection = new Connection(fd, m_nextId++, this);
        m_connections.insert(connection->id, connection);
        connection->readNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connection->silence.setSingleShot(true);
        connection->silence.start(m_limits.silenceMs);
        connection->limit.setSingleShot(true);
        connection->limit.start(m_limits.readLimitMs);
        connect(&connection->silence, &QTimer::timeout, this,
                [this, connection] { finishReading(connection); });
        connect(&connection->limit, &QTimer::timeout, this, [this, connection] {
            if (connection->phase == Connection::Phase::reading) {
                finishReading(connection);
            } else {
                drop(connection->id); // a reply the client does not take in time
            }
        });
        connect(connection->readNotifier.get(), &QSocketNotifier::activated, this, [this, connection] {
            char chunk[4096];
            // The size is tested before each read, so the last chunk may pass the limit: with full
            // reads of 4096 and a limit of 64000, reading stops after 16 chunks, at 65536 bytes.
            while (connection->bytes.size() < m_limits.requestLimit) {
                const auto want = std::min<qsizetype>(m_limits.chunk, qsizetype(sizeof(chunk)));
                const ssize_t got = ::recv(connection->fd, chunk, size_t(want), 0);
                if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    // Restarted once the bytes at hand are used up. The limit timer is left alone,
                    // so a client sending a byte now and then still ends at the read limit.
                    connection->silence.start(m_limits.silenceMs);
                    return;
                }
                if (got <= 0) {
                    break;
                }
                connection->bytes.append(chunk, got);
                const QByteArray marker = m_limits.endMarker;
                // Tested on everything gathered so far, so a marker split over two reads is still
                // found. With the default marker, both "\nEND\n" and "\nEND" end the request.
                if (connection->bytes.endsWith(marker) || connection->bytes.endsWith(marker.chopped(1))) {
                    break;
                }
            }
            finishReading(connection);
        });
    }
    // A waiting client keeps the listening descriptor readable, so an enabled notifier would fire
    // again and again while nobody can be let in.
    m_acceptNotifier->setEnabled(m_connections.size() < m_limits.maxConnections || slowestReader());
}

void PrivateRequestSocket::finishReading(Connection* connection)
{
    if (connection->phase != Connection::Phase::reading) {
        return;
    }
    // Set before the signal, because a receiver may call reply from within its handler and reply
    // accepts only this phase. Every way of ending a read comes here, timeouts included, so the
    // request may be incomplete or empty.
    connection->phase = Connection::Phase::handling;
    connection->readNotifier->setEnabled(false);
    connection->silence.stop();
    connection->limit.stop();
    const QByteArray request = std::exchange(connection->bytes, {});
    emit requestReceived(connection->id, request);
}

void PrivateRequestSocket::reply(quint64 id, const QByteArray& bytes)
{
    Connection* connection = m_connections.value(id);
    if (!connection || connection->phase != Connection::Phase::handling) {
        return;
    }
    connection->phase = Connection::Phase::writing;
    connection->bytes = bytes;
    connection->written = 0;
    auto writeMore = [this, connection] {
        // An empty reply skips the loop and the connection is dropped at once. A partial send
        // moves written forward, and the next call goes on from there.
        while (connection->written < connection->bytes.size()) {
            const ssize_t sent =
                ::send(connection->fd, connection->bytes.constData() + connection->written,
                       size_t(connection->bytes.size() - connection->written), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                connection->writeNotifier->setEnabled(true);
                return;
            }
            if (sent <= 0) {
                break;
            }
            connection->written += sent;
        }
        drop(connection->id);
    };
    connection->writeNotifier = std::make_unique<QSocketNotifier>(connection->fd, QSocketNotifier::Write);
    // A socket with room to send is always ready, so this notifier stays off until a send would
    // block. It must exist before the first writeMore, which may switch it on.
    connection->writeNotifier->setEnabled(false);
    connect(connection->writeNotifier.get(), &QSocketNotifier::activated, this, writeMore);
    connection->limit.start(m_limits.writeLimitMs);
    writeMore();
}

void PrivateRequestSocket::drop(quint64 id)
{
    // Taking the entry out first makes a second drop of the same id do nothing.
    Connection* connection = m_connections.take(id);
    if (!connection) {
        return;
    }
    // Its notifiers may be the sender of the signal being handled: they go with the connection later.
    connection->readNotifier->setEnabled(false);
    if (connection->writeNotifier) {
        connection->writeNotifier->setEnabled(false);
    }
    connection->silence.stop();
    connection->limit.stop();
    ::shutdown(connection->fd, SHUT_RDWR);
    connection->deleteLater();
    if (m_acceptNotifier) {
        m_acceptNotifier->setEnabled(true);
        // Accepting is put off to the next turn of the event loop, since drop may itself have been
        // called from the loop in acceptPending.
        QTimer::singleShot(0, this, &PrivateRequestSocket::acceptPending);
    }
}
