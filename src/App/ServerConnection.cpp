#include "App/ServerConnection.h"

#include "Core/AppEnvironment.h"
#include "Services/Network/RestClient.h"
#include "Services/Network/ServerStatusMonitor.h"
#include "Services/Network/StorageTransfer.h"

#include <QNetworkAccessManager>

ServerConnection::ServerConnection(std::function<void(const QString&)> tokenRefused)
    : m_network(std::make_unique<QNetworkAccessManager>()), m_storage(std::make_unique<StorageTransfer>()),
      m_rest(std::make_unique<RestClient>(*m_network, AppEnvironment::apiBaseURL(), m_storage.get(),
                                          std::move(tokenRefused))),
      m_status(ServerStatusMonitor::watchingTheSystem(*m_rest))
{}

ServerConnection::~ServerConnection() = default;
