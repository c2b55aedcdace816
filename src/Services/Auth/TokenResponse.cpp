/*
 * Checks the answer in steps, first the JSON, then the object, then the members one by one, and
 * stops at the first failure, so the error names one cause even when several members are wrong.
 */
#include "Services/Auth/TokenResponse.h"

#include "Models/API/JsonFields.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

// The longest lifetime accepted, in seconds either way: the expiry is kept as a double, which
// holds every whole number up to here exactly.
constexpr qint64 kLongestExpiresIn = 9'000'000'000'000'000;

QString missing(const char* member)
{
    return QStringLiteral("member \"%1\" is missing or has the wrong type").arg(QLatin1String(member));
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

    const auto accessToken = JsonFields::requiredString(object, QStringLiteral("access_token"));
    if (!accessToken) {
        return makeError(missing("access_token"));
    }
    const auto expiresIn = JsonFields::requiredInt64(object, QStringLiteral("expires_in"));
    // A lifetime beyond the limit is reported with the same text as a missing one; zero or a
    // negative number within it is accepted.
    if (!expiresIn || *expiresIn > kLongestExpiresIn || *expiresIn < -kLongestExpiresIn) {
        return makeError(missing("expires_in"));
    }
    // There are two levels: the outer one fails when the member has the wrong type, the inner one
    // is empty when it is absent or null, which passes.
    const auto refreshToken = JsonFields::optionalString(object, QStringLiteral("refresh_token"));
    if (!refreshToken) {
        return makeError(missing("refresh_token"));
    }
    const auto idToken = JsonFields::optionalString(object, QStringLiteral("id_token"));
    if (!idToken) {
        return makeError(missing("id_token"));
    }
    // Designated initialisers must follow the order in which the members are declared.
    return TokenResponse{.accessToken = *accessToken,
                         .refreshToken = *refreshToken,
                         .expiresIn = *expiresIn,
                         .idToken = *idToken};
}
