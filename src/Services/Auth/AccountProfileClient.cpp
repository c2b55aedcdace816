#include "Services/Auth/AccountProfileClient.h"

#include "Services/Auth/AccountWebURL.h"
#include "Services/Auth/AuthLog.h"
#include "Services/Auth/HttpExchange.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>

namespace {

QNetworkRequest jsonRequest(const QUrl& url, const QString& token)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    return request;
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

AccountProfileClient::AccountProfileClient(QNetworkAccessManager& network, QString apiBaseURL)
    : m_network(network), m_apiBaseURL(std::move(apiBaseURL))
{}

std::optional<QUrl> AccountProfileClient::address(const QString& path) const
{
    return accountWebURL(m_apiBaseURL + path);
}

QCoro::Task<std::optional<QByteArray>> AccountProfileClient::syncUser(QString token, SyncedUser user)
{
    const auto url = address(QStringLiteral("/api/users/sync"));
    if (!url) {
        co_return std::nullopt;
    }
    QJsonObject body{{QStringLiteral("email"), user.email},
                     {QStringLiteral("provider"), QStringLiteral("keycloak")}};
    if (user.keycloakId) {
        body.insert(QStringLiteral("keycloak_id"), *user.keycloakId);
    }
    if (user.name) {
        body.insert(QStringLiteral("name"), *user.name);
    }
    if (user.avatarURL) {
        body.insert(QStringLiteral("avatar_url"), *user.avatarURL);
    }
    const auto answer =
        co_await HttpExchange::send(m_network, jsonRequest(*url, token), "POST", compact(body));
    if (!answer.status) {
        qCWarning(lcAuth).noquote() << QStringLiteral("AuthService: syncUserToBackend failed (non-fatal): %1")
                                           .arg(privateAuthLogValue(answer.transportError));
        co_return std::nullopt;
    }
    qCInfo(lcAuth).noquote()
        << QStringLiteral("AuthService: syncUserToBackend → HTTP %1").arg(*answer.status);
    if (!answer.isSuccess()) {
        co_return std::nullopt;
    }
    co_return answer.body;
}

QCoro::Task<std::optional<QByteArray>> AccountProfileClient::readProfile(QString token)
{
    const auto url = address(QStringLiteral("/api/users/me"));
    if (!url) {
        co_return std::nullopt;
    }
    QNetworkRequest request(*url);
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    const auto answer = co_await HttpExchange::send(m_network, request, "GET", {});
    if (!answer.isSuccess()) {
        co_return std::nullopt;
    }
    co_return answer.body;
}

QCoro::Task<Result<QByteArray, ProfileUpdateError>> AccountProfileClient::rename(QString token, QString name)
{
    const auto url = address(QStringLiteral("/api/users/me"));
    if (!url) {
        co_return makeError(ProfileUpdateError::notAuthenticated());
    }
    const QJsonObject body{{QStringLiteral("name"), name}};
    const auto answer =
        co_await HttpExchange::send(m_network, jsonRequest(*url, token), "PATCH", compact(body));
    if (!answer.status) {
        co_return makeError(ProfileUpdateError::transport(answer.transportError));
    }
    if (!answer.isSuccess()) {
        qCWarning(lcAuth).noquote()
            << QStringLiteral("AuthService: updateName → HTTP %1").arg(*answer.status);
        co_return makeError(ProfileUpdateError::http(*answer.status));
    }
    co_return answer.body;
}
