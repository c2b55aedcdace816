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

    QString id() const { return name; }

    // Whether there are settings to edit: the schema's "type" is the string "object" (exactly)
    // and its "properties" is an object with at least one entry.
    bool hasConfig() const;

    friend bool operator==(const IntegrationRow&, const IntegrationRow&) = default;
};
