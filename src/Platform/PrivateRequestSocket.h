#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

// A Unix-domain stream socket that only the user's own processes may use, for one request and one
// reply per connection. The socket is made under umask 077 and then set to 0600, in a folder that
// must be the user's own and writable by nobody else; a file at the path owned by another user is
// never removed or replaced. Every connection's peer is checked (SO_PEERCRED) and one from another
// user is closed unanswered. A request is read without blocking, bounded in size and in time: it
// ends when the client closes its sending side, when the bytes read end with `endMarker` (or the
// marker without its last line feed), after `silence` without a byte, after `readLimit` in all,
// or once `requestLimit` bytes have arrived. With `maxConnections` open, a new client takes the
// place of the oldest one still sending its request. The reply is written without blocking too and the
// connection closed after it; a client that went away never raises SIGPIPE.
class PrivateRequestSocket : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        qsizetype requestLimit = 64000;
        qsizetype chunk = 4096;
        int silenceMs = 5000;
        int readLimitMs = 30000;
        int writeLimitMs = 10000;
        int maxConnections = 8;
        QByteArray endMarker = "\nEND\n";
    };

    explicit PrivateRequestSocket(QObject* parent = nullptr);
    PrivateRequestSocket(Limits limits, QObject* parent = nullptr);
    ~PrivateRequestSocket() override;

    // Listens at `path`; true when listening (also when it already was). Failures are logged.
    bool listen(const QString& path);
    // Stops listening, closes every connection and removes the socket file.
    void close();
    bool isListening() const { return m_listenFd >= 0; }
    QString path() const { return m_path; }

    // Writes the reply to the connection `id` and closes it; nothing when it is gone.
    void reply(quint64 id, const QByteArray& bytes);
    // Connections still waiting for their reply.
    QList<quint64> pending() const;

signals:
    void requestReceived(quint64 id, const QByteArray& request);
    // A connection from another user was closed unanswered.
    void peerRefused(uint uid);

private:
    class Connection;

    void acceptPending();
    Connection* slowestReader() const;
    void finishReading(Connection* connection);
    void drop(quint64 id);

    Limits m_limits;
    int m_listenFd = -1;
    QString m_path;
    std::unique_ptr<class QSocketNotifier> m_acceptNotifier;
    QHash<quint64, Connection*> m_connections;
    quint64 m_nextId = 1;
};
