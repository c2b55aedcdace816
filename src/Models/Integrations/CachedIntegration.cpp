/*
 * Turns integration rows into their cached form and back, with the two maps held as JSON bytes.
 * Secret settings are dropped on the way in, so a row that went through the cache comes back
 * without them.
 */
#include "Models/Integrations/CachedIntegration.h"

#include "Models/Integrations/IntegrationConfigSecrets.h"

#include <QJsonDocument>
#include <QJsonParseError>

CachedIntegration CachedIntegration::fromRow(const IntegrationRow& row)
{
    // Only the key is set here, because apply() leaves it alone.
    CachedIntegration cached{row.name};
    cached.apply(row);
    return cached;
}

void CachedIntegration::apply(const IntegrationRow& row)
{
    displayName = row.displayName;
    integrationDescription = row.description;
    integrationType = row.integrationType;
    fixedActionType = row.fixedActionType;
    isEnabled = row.isEnabled;
    // Secrets are removed before encoding, judged by the schema of the same row.
    configData = encodeMap(IntegrationConfigSecrets::withheld(row.config, row.configSchema));
    configSchemaData = encodeMap(row.configSchema);
}

IntegrationRow CachedIntegration::asRow() const
{
    // Values go by position and must follow the member order of IntegrationRow.
    return IntegrationRow{
        name,      displayName,           integrationDescription,     integrationType, fixedActionType,
        isEnabled, decodeMap(configData), decodeMap(configSchemaData)};
}

QByteArray CachedIntegration::encodeMap(const QJsonObject& map)
{
    return QJsonDocument(map).toJson(QJsonDocument::Compact);
}

QJsonObject CachedIntegration::decodeMap(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Valid JSON may still be an array, which parses without an error.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return {};
    }
    return document.object();
}
