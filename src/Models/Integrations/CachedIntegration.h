#pragma once

#include "Models/Integrations/IntegrationRow.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// A row of the local cache's integration table, keyed by the integration's name. The two maps
// are kept as compact UTF-8 JSON object text; the settings without their secret values.
struct CachedIntegration
{
    QString name;
    QString displayName;
    QString integrationDescription;
    QString integrationType;
    QString fixedActionType;
    bool isEnabled = false;
    QByteArray configData;
    QByteArray configSchemaData;

    static CachedIntegration fromRow(const IntegrationRow& row);

    // Takes every field but the key from a row already matched to this one by name.
    void apply(const IntegrationRow& row);

    // Bytes that are not a JSON object (zero bytes included) read as an empty map.
    IntegrationRow asRow() const;

    static QByteArray encodeMap(const QJsonObject& map);
    static QJsonObject decodeMap(const QByteArray& bytes);
};
