#pragma once

#include <QString>

// The test peer's answer to a WebSocket opening handshake: accept it (echoing a subprotocol
// when one is chosen) or refuse it with an HTTP status.
struct HandshakeDecision
{
    int refusalStatus = 0; // 0: accepted
    QString subprotocol;   // echoed to the client when not empty

    static HandshakeDecision accept(const QString& subprotocol) { return {0, subprotocol}; }
    static HandshakeDecision refuse(int status) { return {status, {}}; }
};
