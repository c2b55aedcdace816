#pragma once

#include "Core/Protocols/AccessTokenProviding.h"
#include "Services/AppStyles/AppStylesProviding.h"
#include "Services/Network/RestClient.h"

// The user's style groups on the server. Asks its token source once per operation (no token:
// userAuthenticationRequired, nothing sent), sends at most one request and reports a refused
// status as badServerResponse. Copies share the token source and the HTTP session; no other
// state.
class AppStylesAPIClient : public AppStylesProviding
{
public:
    static constexpr auto kPath = "/api/voice-commands/app-styles";

    AppStylesAPIClient(RestClient rest, AccessTokenProvider getToken);

    QCoro::Task<Result<QList<AppStyleGroup>, RestError>> list() override;
    QCoro::Task<Result<AppStyleGroup, RestError>> create(QString name) override;
    // Sends name, prompt and the enabled flag, and the applications unless it is the catch-all group.
    QCoro::Task<Result<AppStyleGroup, RestError>> update(AppStyleGroup group) override;
    QCoro::Task<Result<void, RestError>> remove(QString id) override;

private:
    RestClient m_rest;
    AccessTokenProvider m_getToken;
    QString m_base;
};
