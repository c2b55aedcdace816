/*
 * Posts forms to two addresses built from the issuer address, "/token" and "/logout", and suspends
 * until the answer is in. Both calls check the address before sending and share the form request
 * and the encoder. A token call turns the outcome of the exchange (no status, a status outside
 * 2xx, success) into a result; a logout call returns none.
 */
#include "Services/Auth/IdentityServerClient.h"

#include "Services/Auth/AccountWebURL.h"
#include "Services/Auth/AuthLog.h"
#include "Services/Auth/HttpExchange.h"

#include <QNetworkRequest>

namespace {

QNetworkRequest formRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    return request;
}

} // namespace

IdentityServerClient::IdentityServerClient(QNetworkAccessManager& network, QString issuerURL)
    : m_network(network), m_issuerURL(std::move(issuerURL))
{}

QCoro::Task<Result<QByteArray, TokenError>> IdentityServerClient::postToken(FormBody::Fields body)
{
    const auto url = accountWebURL(m_issuerURL + QStringLiteral("/token"));
    if (!url) {
        co_return makeError(TokenError::transport(QStringLiteral("no valid token endpoint address")));
    }
    auto answer = co_await HttpExchange::send(m_network, formRequest(*url), "POST", FormBody::encode(body));
    // An answer over the size bound has no status either, so it ends here as a transport failure
    // and its bytes are not passed on.
    if (!answer.status) {
        co_return makeError(TokenError::transport(answer.transportError));
    }
    if (!answer.isSuccess()) {
        co_return makeError(TokenError::http(*answer.status, answer.body));
    }
    co_return answer.body;
}

QCoro::Task<> IdentityServerClient::endSession(QString clientID, QString refreshToken)
{
    const auto url = accountWebURL(m_issuerURL + QStringLiteral("/logout"));
    if (!url) {
        co_return;
    }
    // Encoded like the token requests, so that a token of any alphabet stays one value.
    const QByteArray body = FormBody::encode({
        {QStringLiteral("client_id"), clientID},
        {QStringLiteral("refresh_token"), refreshToken},
    });
    co_await HttpExchange::send(m_network, formRequest(*url), "POST", body);
    qCInfo(lcAuth) << "AuthService: сессия Keycloak завершена";
}
