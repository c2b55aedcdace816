#pragma once

#include "Core/Base/Result.h"
#include "Services/Integrations/IntegrationCatalogRecord.h"
#include "Services/Integrations/UserIntegrationRecord.h"
#include "Services/Network/RestError.h"

#include <QJsonObject>

// The JSON forms of the integration records: every key required with its own type; the settings
// and schema maps may hold any JSON values, nulls and nested values included.
class IntegrationRecordJson
{
public:
    static Result<IntegrationCatalogRecord, RestError> decodeCatalog(const QJsonObject& object);
    static Result<UserIntegrationRecord, RestError> decodeUser(const QJsonObject& object);
    static QJsonObject encode(const IntegrationCatalogRecord& record);
    static QJsonObject encode(const UserIntegrationRecord& record);
};
