#pragma once

#include <QJsonObject>
#include <QString>

// The user's state of one integration, joined to the catalogue by name. config holds the user's
// settings as they came. Field names are the wire keys.
struct UserIntegrationRecord
{
    QString name;
    QString display_name;
    QString integration_type;
    QString fixed_action_type;
    bool is_enabled = false;
    QJsonObject config;

    QString id() const { return name; }

    friend bool operator==(const UserIntegrationRecord&, const UserIntegrationRecord&) = default;
};
