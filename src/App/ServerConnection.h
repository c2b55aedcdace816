#pragma once

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QString;
class RestClient;
class ServerStatusMonitor;
class StorageTransfer;

// The application's one way to the Kestro server: the network session, the storage transfer road,
// the REST API over them and the watch of the server's reachability. Owns them for the life of the
// process. Main thread only.
class ServerConnection
{
public:
    // A token the API refuses goes to `tokenRefused` (the account service renews it or ends the
    // session).
    explicit ServerConnection(std::function<void(const QString&)> tokenRefused);
    ~ServerConnection();

    QNetworkAccessManager& network() { return *m_network; }
    StorageTransfer& storage() { return *m_storage; }
    RestClient& rest() { return *m_rest; }
    ServerStatusMonitor& status() { return *m_status; }

private:
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<StorageTransfer> m_storage;
    std::unique_ptr<RestClient> m_rest;
    std::unique_ptr<ServerStatusMonitor> m_status;
};
