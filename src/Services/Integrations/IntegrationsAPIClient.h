#pragma once

#include "Core/Base/Result.h"
#include "Services/Integrations/IntegrationCatalogRecord.h"
#include "Services/Integrations/UserIntegrationRecord.h"
#include "Services/Network/RestClient.h"
#include "Services/Network/RestError.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoroTask>

// httpError (status and body text), decodingError and networkError, plus badURL for a name that
// cannot name an integration and encodingFailed for settings JSON cannot hold. Its text() names
// the case and carries its values, for callers that append it to a sentence of their own.
using IntegrationsAPIError = RestError;

// The server's integrations: the catalogue it offers and the user's own integrations, switched on
// and off and configured one by one. Holds no state of its own: every operation takes the access
// token (sent as given) and sends exactly one request; lists come back in the server's order,
// unfiltered. The client outlives the operations it starts.
class IntegrationsAPIClient
{
public:
    static constexpr auto kPath = "/api/voice-commands/integrations";

    explicit IntegrationsAPIClient(RestClient rest);

    QCoro::Task<Result<QList<IntegrationCatalogRecord>, IntegrationsAPIError>> catalog(QString token);
    QCoro::Task<Result<QList<UserIntegrationRecord>, IntegrationsAPIError>> list(QString token);
    QCoro::Task<Result<UserIntegrationRecord, IntegrationsAPIError>> enable(QString name, QString token);
    QCoro::Task<Result<UserIntegrationRecord, IntegrationsAPIError>> disable(QString name, QString token);
    QCoro::Task<Result<UserIntegrationRecord, IntegrationsAPIError>>
    updateConfig(QString name, QJsonObject config, QString token);

private:
    QCoro::Task<Result<UserIntegrationRecord, IntegrationsAPIError>>
    put(QString name, QString suffix, std::optional<QJsonObject> body, QString token);

    RestClient m_rest;
    QString m_base;
};
