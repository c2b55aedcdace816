/*
 * Plays the client side of a sign-in with PKCE through the blocking TestHttpClient it was given by
 * reference, which must outlive it. A fresh verifier is hashed into a challenge, the challenge
 * goes out with the authorization request, and the code found in the redirect is traded for tokens
 * together with that same verifier. Nothing is remembered between calls, so a caller running the
 * steps by hand has to carry verifier, code and tokens along.
 */
#include "OidcTestClient.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace {

// PKCE values and JWT parts both use the URL alphabet without "=" padding, so encoding and
// decoding share these options.
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

} // namespace

QString OidcTestClient::newVerifier()
{
    // 32 random bytes encode to 43 characters (ten groups of three give 40, the last two bytes
    // give 3), the shortest verifier PKCE allows.
    QByteArray bytes;
    for (int i = 0; i < 32; ++i) {
        bytes.append(char(QRandomGenerator::global()->bounded(256)));
    }
    return QString::fromLatin1(bytes.toBase64(kBase64Url));
}

QString OidcTestClient::challengeOf(const QString& verifier)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256).toBase64(kBase64Url));
}

QJsonObject OidcTestClient::jwtPayload(const QString& token)
{
    // An unsigned token still ends in a dot and split keeps the empty last part, so "h.p." counts
    // as three. Any other count, bad Base64 or a payload that is no JSON object yields an empty
    // object.
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3) {
        return {};
    }
    const auto decoded = QByteArray::fromBase64Encoding(parts.at(1).toLatin1(),
                                                        kBase64Url | QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? QJsonDocument::fromJson(*decoded).object() : QJsonObject();
}

OidcTestClient::Authorization OidcTestClient::authorize(const QString& challenge, const QString& state)
{
    QUrl url(m_issuerUrl + QStringLiteral("/auth"));
    QUrlQuery query;
    // Values are added in percent-encoded form: QUrlQuery would leave ":" and "/" in the redirect
    // URI as they are, and reads "%20" in the scope as an encoded space.
    query.addQueryItem(QStringLiteral("client_id"), QLatin1String(kClientId));
    query.addQueryItem(QStringLiteral("redirect_uri"),
                       QString::fromLatin1(QUrl::toPercentEncoding(QLatin1String(kRedirectUri))));
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("scope"), QStringLiteral("openid%20profile%20email%20offline_access"));
    query.addQueryItem(QStringLiteral("code_challenge"), challenge);
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    query.addQueryItem(QStringLiteral("prompt"), QStringLiteral("select_account"));
    if (!state.isEmpty()) {
        query.addQueryItem(QStringLiteral("state"), state);
    }
    url.setQuery(query);

    const TestHttpClient::Reply reply = m_http.get(url);
    Authorization authorization;
    authorization.status = reply.status;
    // TestHttpClient does not follow redirects, so the Location header is still here to be read.
    // Without one the URL is empty, and so are code and state.
    authorization.location = QUrl::fromEncoded(reply.header("location"));
    const QUrlQuery answer(authorization.location);
    authorization.code = answer.queryItemValue(QStringLiteral("code"));
    authorization.state = answer.queryItemValue(QStringLiteral("state"));
    return authorization;
}

TestHttpClient::Reply OidcTestClient::exchange(const QString& code, const QString& verifier,
                                               const QString& redirectUri, const QString& clientId)
{
    return m_http.postForm(QUrl(m_issuerUrl + QStringLiteral("/token")),
                           {{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                            {QStringLiteral("client_id"), clientId},
                            {QStringLiteral("redirect_uri"), redirectUri},
                            {QStringLiteral("code"), code},
                            {QStringLiteral("code_verifier"), verifier}});
}

TestHttpClient::Reply OidcTestClient::refresh(const QString& refreshToken)
{
    return m_http.postForm(QUrl(m_issuerUrl + QStringLiteral("/token")),
                           {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                            {QStringLiteral("client_id"), QLatin1String(kClientId)},
                            {QStringLiteral("refresh_token"), refreshToken}});
}

TestHttpClient::Reply OidcTestClient::logout(const QString& refreshToken)
{
    return m_http.send("POST", QUrl(m_issuerUrl + QStringLiteral("/logout")),
                       "client_id=" + QByteArray(kClientId) + "&refresh_token=" + refreshToken.toUtf8(),
                       {{"Content-Type", "application/x-www-form-urlencoded"}});
}

std::optional<OidcTestClient::Tokens> OidcTestClient::signIn()
{
    const QString verifier = newVerifier();
    const Authorization authorization = authorize(challengeOf(verifier));
    // An empty code covers a failed request as well as an answer that carries no code.
    if (authorization.code.isEmpty()) {
        return std::nullopt;
    }
    const TestHttpClient::Reply reply = exchange(authorization.code, verifier);
    if (reply.status != 200) {
        return std::nullopt;
    }
    const QJsonObject body = reply.json();
    // A field missing from the body becomes an empty string, so a returned value does not prove
    // that all three tokens came.
    return Tokens{body.value(QStringLiteral("access_token")).toString(),
                  body.value(QStringLiteral("refresh_token")).toString(),
                  body.value(QStringLiteral("id_token")).toString()};
}
