#pragma once

#include <QJsonObject>
#include <QString>

// One integration the server offers; identified by name. config_schema is the JSON schema of its
// settings, held as it came. Field names are the wire keys.
struct IntegrationCatalogRecord
{
    QString name;
    QString display_name;
    QString description;
    QString integration_type;
    QString fixed_action_type;
    QString renderer_id;
    QJsonObject config_schema;
    bool is_active = false;

    QString id() const { return name; }

    friend bool operator==(const IntegrationCatalogRecord&, const IntegrationCatalogRecord&) = default;
};
