/*
 * Finds the secret keys among a schema's top-level properties and uses them in both directions:
 * withheld() takes their values out of a settings map, and keepingStored() fills in the ones a
 * submission lacks.
 */
#include "Models/Integrations/IntegrationConfigSecrets.h"

bool IntegrationConfigSecrets::isSecret(const QJsonObject& property)
{
    // A value of another type reads as an empty string or false, so a "writeOnly" holding the
    // string "true" marks nothing.
    return property.value(QStringLiteral("format")).toString() == QLatin1String("password") ||
           property.value(QStringLiteral("writeOnly")).toBool();
}

QSet<QString> IntegrationConfigSecrets::keys(const QJsonObject& schema)
{
    QSet<QString> secret;
    const QJsonObject properties = schema.value(QStringLiteral("properties")).toObject();
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        if (isSecret(it.value().toObject())) {
            secret.insert(it.key());
        }
    }
    return secret;
}

QJsonObject IntegrationConfigSecrets::withheld(const QJsonObject& config, const QJsonObject& schema)
{
    QJsonObject kept = config;
    for (const QString& key : keys(schema)) {
        kept.remove(key);
    }
    return kept;
}

QJsonObject IntegrationConfigSecrets::keepingStored(const QJsonObject& submitted, const QJsonObject& stored,
                                                    const QJsonObject& schema)
{
    QJsonObject merged = submitted;
    for (const QString& key : keys(schema)) {
        // A secret key found in neither map stays absent instead of being inserted as an undefined
        // value.
        if (!merged.contains(key) && stored.contains(key)) {
            merged.insert(key, stored.value(key));
        }
    }
    return merged;
}
