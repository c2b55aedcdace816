/*
 * Turns the integration records into their wire JSON objects and back. Decoding reads every key
 * through one JsonReader and asks it once, after the last key, whether a read failed, so a caller
 * gets a complete record or an error. Each encode writes exactly the keys that the matching decode
 * reads, so the two must be changed together.
 */
#include "Services/Integrations/IntegrationRecordJson.h"

#include "Services/Network/JsonReader.h"

Result<IntegrationCatalogRecord, RestError> IntegrationRecordJson::decodeCatalog(const QJsonObject& object)
{
    JsonReader reader(object);
    // The braces fill the record by position, so the reads must follow the field order of
    // IntegrationCatalogRecord. Two neighbouring strings swapped here would still compile and
    // would put each text in the other's field.
    IntegrationCatalogRecord record{reader.string(QStringLiteral("name")),
                                    reader.string(QStringLiteral("display_name")),
                                    reader.string(QStringLiteral("description")),
                                    reader.string(QStringLiteral("integration_type")),
                                    reader.string(QStringLiteral("fixed_action_type")),
                                    reader.string(QStringLiteral("renderer_id")),
                                    reader.object(QStringLiteral("config_schema")),
                                    reader.boolean(QStringLiteral("is_active"))};
    // Tested before the record is returned, so one filled by a failed read never leaves this
    // function.
    if (reader.failed()) {
        return makeError(reader.error());
    }
    return record;
}

Result<UserIntegrationRecord, RestError> IntegrationRecordJson::decodeUser(const QJsonObject& object)
{
    JsonReader reader(object);
    // Also filled by position: is_enabled comes before config here, as in UserIntegrationRecord,
    // and there is no description, renderer_id or is_active to read.
    UserIntegrationRecord record{reader.string(QStringLiteral("name")),
                                 reader.string(QStringLiteral("display_name")),
                                 reader.string(QStringLiteral("integration_type")),
                                 reader.string(QStringLiteral("fixed_action_type")),
                                 reader.boolean(QStringLiteral("is_enabled")),
                                 reader.object(QStringLiteral("config"))};
    if (reader.failed()) {
        return makeError(reader.error());
    }
    return record;
}

QJsonObject IntegrationRecordJson::encode(const IntegrationCatalogRecord& record)
{
    // config_schema goes in as a nested object, not as text.
    return QJsonObject{{QStringLiteral("name"), record.name},
                       {QStringLiteral("display_name"), record.display_name},
                       {QStringLiteral("description"), record.description},
                       {QStringLiteral("integration_type"), record.integration_type},
                       {QStringLiteral("fixed_action_type"), record.fixed_action_type},
                       {QStringLiteral("renderer_id"), record.renderer_id},
                       {QStringLiteral("config_schema"), record.config_schema},
                       {QStringLiteral("is_active"), record.is_active}};
}

QJsonObject IntegrationRecordJson::encode(const UserIntegrationRecord& record)
{
    return QJsonObject{{QStringLiteral("name"), record.name},
                       {QStringLiteral("display_name"), record.display_name},
                       {QStringLiteral("integration_type"), record.integration_type},
                       {QStringLiteral("fixed_action_type"), record.fixed_action_type},
                       {QStringLiteral("is_enabled"), record.is_enabled},
                       {QStringLiteral("config"), record.config}};
}
