#include "Services/Auth/AccountProfileClient.h"

#include "Services/Auth/AuthLog.h"

#include <QJsonObject>

namespace {

using Method = RestClient::Method;

const QString kSyncPath = QStringLiteral("/api/users/sync");
const QString kProfilePath = QStringLiteral("/api/users/me");

} // namespace

AccountProfileClient::AccountProfileClient(RestClient rest) : m_rest(std::move(rest)) {}

QCoro::Task<std::optional<QByteArray>> AccountProfileClient::syncUser(QString token, SyncedUser user)
{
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
        co_await m_rest.send(Method::post, m_rest.collectionAddress(kSyncPath), std::move(body), token);
    if (!answer) {
        qCWarning(lcAuth).noquote() << QStringLiteral("AuthService: syncUserToBackend failed (non-fatal): %1")
                                           .arg(privateAuthLogValue(answer.error().summary()));
        co_return std::nullopt;
    }
    qCInfo(lcAuth).noquote() << "AuthService: syncUserToBackend done";
    co_return *answer;
}

QCoro::Task<std::optional<QByteArray>> AccountProfileClient::readProfile(QString token)
{
    const auto answer =
        co_await m_rest.send(Method::get, m_rest.collectionAddress(kProfilePath), std::nullopt, token);
    if (!answer) {
        co_return std::nullopt;
    }
    co_return *answer;
}

QCoro::Task<Result<QByteArray, ProfileUpdateError>> AccountProfileClient::rename(QString token, QString name)
{
    const QJsonObject body{{QStringLiteral("name"), name}};
    const auto answer =
        co_await m_rest.send(Method::patch, m_rest.collectionAddress(kProfilePath), body, token);
    if (answer) {
        co_return *answer;
    }
    const RestError& error = answer.error();
    switch (error.kind) {
    case RestError::Kind::httpError:
        qCWarning(lcAuth).noquote() << QStringLiteral("AuthService: updateName → HTTP %1").arg(error.status);
        co_return makeError(ProfileUpdateError::http(error.status));
    case RestError::Kind::badURL:
        co_return makeError(ProfileUpdateError::notAuthenticated());
    default:
        co_return makeError(ProfileUpdateError::transport(error.detail));
    }
}
