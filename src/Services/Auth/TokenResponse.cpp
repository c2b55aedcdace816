#include "Services/Auth/TokenResponse.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace {

QString missing(const char* member)
{
    return QStringLiteral("member \"%1\" is missing or has the wrong type").arg(QLatin1String(member));
}

// An optional string member: absent or null gives nothing; any other non-string type fails.
Result<std::optional<QString>, QString> optionalString(const QJsonObject& object, const char* member)
{
    const QJsonValue value = object.value(QLatin1String(member));
    if (value.isUndefined() || value.isNull()) {
        return std::optional<QString>();
    }
    if (!value.isString()) {
        return makeError(missing(member));
    }
    return std::optional<QString>(value.toString());
}

std::optional<qint64> integerSeconds(const QJsonValue& value)
{
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // JSON has one number type; a value with a fraction is no integer.
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > 9.0e15) {
        return std::nullopt;
    }
    return qint64(number);
}

} // namespace

Result<TokenResponse, QString> TokenResponse::decode(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        return makeError(QStringLiteral("not JSON: ") + error.errorString());
    }
    if (!document.isObject()) {
        return makeError(QStringLiteral("not a JSON object"));
    }
    const QJsonObject object = document.object();

    TokenResponse response;
    const QJsonValue accessToken = object.value(QStringLiteral("access_token"));
    if (!accessToken.isString()) {
        return makeError(missing("access_token"));
    }
    response.accessToken = accessToken.toString();

    const auto expiresIn = integerSeconds(object.value(QStringLiteral("expires_in")));
    if (!expiresIn) {
        return makeError(missing("expires_in"));
    }
    response.expiresIn = *expiresIn;

    auto refreshToken = optionalString(object, "refresh_token");
    if (!refreshToken) {
        return makeError(refreshToken.error());
    }
    response.refreshToken = *refreshToken;

    auto idToken = optionalString(object, "id_token");
    if (!idToken) {
        return makeError(idToken.error());
    }
    response.idToken = *idToken;
    return response;
}
