#pragma once

#include "Core/Base/Result.h"
#include "Core/Protocols/ProfileUpdateError.h"
#include "Services/Network/RestClient.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

// The account server's user endpoints under the API base address, over the REST client: the
// sign-in's user sync, the profile read and the rename. Each call sends the access token it is
// given; the client keeps no state between calls. Successful answers come back as their body,
// for the caller to read the profile name from.
class AccountProfileClient
{
public:
    struct SyncedUser
    {
        std::optional<QString> keycloakId;
        QString email;
        std::optional<QString> name;
        std::optional<QString> avatarURL;
    };

    explicit AccountProfileClient(RestClient rest);

    // A failure is logged and otherwise ignored: the sync is not needed to use the application.
    QCoro::Task<std::optional<QByteArray>> syncUser(QString token, SyncedUser user);
    QCoro::Task<std::optional<QByteArray>> readProfile(QString token);
    QCoro::Task<Result<QByteArray, ProfileUpdateError>> rename(QString token, QString name);

private:
    RestClient m_rest;
};
