#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

// Gives a valid access token: the stored one after the refresh check (refreshed when it is about
// to expire), or nothing when no one is signed in. Never fails: when a refresh fails for another
// reason than the identity server refusing it, the old token is returned and the caller handles
// its own server's refusal.
class AccessTokenProviding
{
public:
    virtual ~AccessTokenProviding() = default;

    virtual QCoro::Task<std::optional<QString>> validAccessToken() = 0;
};

// The token closure that stores and clients receive instead of the whole service.
using AccessTokenProvider = std::function<QCoro::Task<std::optional<QString>>()>;
