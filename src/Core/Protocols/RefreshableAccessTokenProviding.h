#pragma once

#include <QCoroTask>

// Runs the refresh check on its own: refreshes the stored tokens when the access token is about
// to expire and signs out when the identity server refuses the refresh. Completes when the check,
// and a refresh if one was needed, has ended; reports nothing.
class RefreshableAccessTokenProviding
{
public:
    virtual ~RefreshableAccessTokenProviding() = default;

    virtual QCoro::Task<> refreshTokenIfNeeded() = 0;
};
