#pragma once

#include <QJsonObject>
#include <QString>

// One integration of the integrations page: the server's catalogue entry joined with the user's
// own settings of it. config and configSchema are JSON objects.
struct IntegrationRow
{
    QString name;
    QString displayName;
    QString description;
    QString integrationType;
    QString fixedActionType;
    bool isEnabled = false;
    QJsonObject config;
    QJsonObject configSchema;

    friend bool operator==(const IntegrationRow&, const IntegrationRow&) = default;
};
