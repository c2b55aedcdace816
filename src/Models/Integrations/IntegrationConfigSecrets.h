#pragma once

#include <QJsonObject>
#include <QSet>
#include <QString>

// The settings an integration's schema marks as secret ("format": "password" or
// "writeOnly": true): they are typed by the user and sent to the server, but are never written to
// the local cache. A settings map read back from the cache therefore lacks them, and a save made
// from it must not wipe what the server holds.
class IntegrationConfigSecrets
{
public:
    static bool isSecret(const QJsonObject& property);

    // The keys of the schema's "properties" that are secret.
    static QSet<QString> keys(const QJsonObject& schema);

    // The settings without the values of secret keys.
    static QJsonObject withheld(const QJsonObject& config, const QJsonObject& schema);

    // The submitted settings, plus the stored value of every secret key the submission lacks. A
    // key that is present stays as submitted, an emptied one included.
    static QJsonObject keepingStored(const QJsonObject& submitted, const QJsonObject& stored,
                                     const QJsonObject& schema);
};
