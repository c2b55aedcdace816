#pragma once

#include <QJsonObject>
#include <QString>

// Why a server socket ended, or what the server reported in an error frame. One record for every
// socket: the kind says what happened, `code` and `message` keep the server's own words of an
// error frame, `closeCode` and `detail` what the transport saw.
struct ServerSocketError
{
    enum class Kind
    {
        badURL,          // not a WebSocket address, or plain ws:// to another machine: nothing was sent
        handshakeFailed, // the connection or its upgrade did not succeed (refused, no listener, TLS, 401)
        timedOut,        // no upgrade within the handshake time, or no sign of life after pings
        messageTooLarge, // a message broke a size bound, this side's or the server's; closed with 1009
        closedByServer,  // the server closed the connection with a close frame (`closeCode`)
        connectionLost,  // the connection ended without a close frame
        serverError,     // an error frame {"type": "error", "code", "message"}; the socket stays open
    };

    Kind kind = Kind::connectionLost;
    // serverError: the server's code and message.
    QString code;
    QString message;
    // closedByServer, messageTooLarge, connectionLost: the close code of the closing handshake
    // (1006 when there was none).
    int closeCode = 0;
    // What went wrong in the transport's words (the close reason, the socket's error), for logs
    // and for the detail of a message shown to the user.
    QString detail;

    static ServerSocketError badURL();
    static ServerSocketError handshakeFailed(const QString& detail);
    static ServerSocketError timedOut(const QString& detail);
    static ServerSocketError messageTooLarge(qint64 bound, int closeCode, const QString& reason);
    static ServerSocketError closedByServer(int closeCode, const QString& reason);
    static ServerSocketError connectionLost(const QString& detail);
    static ServerSocketError serverError(QString code, QString message);

    // The error frame of every socket endpoint: a string "code" and "message", each replaced by
    // the endpoint's fallback when absent or not a string.
    static ServerSocketError fromErrorFrame(const QJsonObject& frame, const QString& fallbackCode,
                                            const QString& fallbackMessage);

    // The text form for logs: the case and its values, e.g. closedByServer(1011, "overloaded").
    QString text() const;

    friend bool operator==(const ServerSocketError&, const ServerSocketError&) = default;
};
