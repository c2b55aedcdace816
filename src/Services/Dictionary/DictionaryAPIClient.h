#pragma once

#include "Core/Protocols/AccessTokenProviding.h"
#include "Services/Dictionary/DictionaryProviding.h"
#include "Services/Network/RestClient.h"

// The personal dictionary on the server. Asks its token source once per operation (no token:
// userAuthenticationRequired, nothing sent) and sends at most one request. A 409 answer is
// DictionaryError::duplicate, a 422 answer to a creation DictionaryError::limitReached, every
// other refused status badServerResponse. Copies share the token source and the HTTP session;
// no other state.
class DictionaryAPIClient : public DictionaryProviding
{
public:
    static constexpr auto kPath = "/api/voice-commands/dictionary";

    DictionaryAPIClient(RestClient rest, AccessTokenProvider getToken);

    QCoro::Task<Result<QList<DictionaryEntry>, Error>> list() override;
    QCoro::Task<Result<DictionaryEntry, Error>> create(QString heard, QString replacement,
                                                       DictionaryEntry::Kind kind) override;
    QCoro::Task<Result<DictionaryEntry, Error>> update(DictionaryEntry entry) override;
    QCoro::Task<Result<void, Error>> remove(QString id) override;

private:
    static QCoro::Task<Result<QByteArray, Error>> request(RestClient rest, AccessTokenProvider getToken,
                                                          RestClient::Method method, QString address,
                                                          std::optional<QJsonObject> body);

    RestClient m_rest;
    AccessTokenProvider m_getToken;
    QString m_base;
};
