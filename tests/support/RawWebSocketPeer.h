#pragma once

#include "Core/Base/Result.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

// A WebSocket server written by hand on 127.0.0.1, for what a well-behaved server never does. It
// takes one client at a time: it answers the opening handshake (echoing the first subprotocol
// offered) or, when told, never answers it; afterwards it writes only the bytes the test gives it
// (a frame header announcing a huge payload, a message cut into frames) and answers neither pings
// nor close frames.
class RawWebSocketPeer : public QObject
{
    Q_OBJECT

public:
    enum class Handshake
    {
        Answer,
        Ignore
    };

    explicit RawWebSocketPeer(Handshake handshake, QObject* parent = nullptr);
    ~RawWebSocketPeer() override;

    // Listens on a free port.
    Result<void, QString> listen();
    QString wsBaseUrl() const;

    // Whether a client's handshake request has arrived whole, and whether it is still connected.
    bool hasHandshake() const { return !m_handshake.isEmpty(); }
    bool isClientConnected() const;
    // The bytes the client wrote after its handshake.
    qint64 bytesAfterHandshake() const { return m_bytesAfterHandshake; }

    void write(const QByteArray& bytes);

    // The header of an unmasked server frame: FIN when `final`, the opcode, the payload length
    // in its shortest form.
    static QByteArray frameHeader(quint8 opcode, quint64 payloadLength, bool final = true);
    static constexpr quint8 kContinuation = 0x0;
    static constexpr quint8 kText = 0x1;
    static constexpr quint8 kBinary = 0x2;

signals:
    void handshakeAnswered();

private:
    void take();
    void read();
    void answer(const QByteArray& head);

    Handshake m_handshakeMode;
    QTcpServer* m_server;
    QTcpSocket* m_client = nullptr;
    QByteArray m_handshake;
    qint64 m_bytesAfterHandshake = 0;
};
