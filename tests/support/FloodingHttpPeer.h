#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpServer>

// A hostile HTTP server on 127.0.0.1: it answers every request with 200 and a body that never
// ends (chunked, no length) or one of a huge announced length, written as fast as the client
// takes it, or trickled at 2 bytes a second up to announcedBytes (announced, or chunked without a
// length).
// It counts what it sent, so a test can show that the client stopped reading.
class FloodingHttpPeer : public QObject
{
public:
    enum class Answer
    {
        endlessChunked,
        hugeWithLength,
        trickleWithLength,
        trickleChunked,
    };

    FloodingHttpPeer(Answer answer, qint64 announcedBytes = 0);

    QString address(const QString& path) const;
    // Body bytes written to sockets so far, over every connection.
    qint64 sentBodyBytes() const { return m_sent; }
    // Connections the client closed.
    int closedConnections() const { return m_closed; }

private:
    void serve(class QTcpSocket* socket);
    void feed(QTcpSocket* socket);
    void trickle(QTcpSocket* socket);
    bool chunked() const { return m_answer == Answer::endlessChunked || m_answer == Answer::trickleChunked; }

    QTcpServer m_server;
    Answer m_answer;
    qint64 m_announced;
    qint64 m_sent = 0;
    int m_closed = 0;
};
