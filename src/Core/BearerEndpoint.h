#pragma once

#include <QUrl>

// Whether a request that carries the user's access token (a bearer header or the WebSocket
// subprotocol) may go to an address: encrypted ones (https, wss) always, plain ones (http, ws)
// only to this machine, which is where development builds and the tests find the local server.
class BearerEndpoint
{
public:
    static bool isTrusted(const QUrl& url);
    // The address's host is this machine (localhost or a loopback address).
    static bool isOnThisMachine(const QUrl& url);
};
