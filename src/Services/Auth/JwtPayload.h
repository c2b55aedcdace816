#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// Reads the claims of a JSON Web Token in compact form. The signature, issuer, audience and
// expiry are not checked: the tokens come straight from the token endpoint over the connection
// the client opened, and only their identity and role claims are read.
class JwtPayload
{
public:
    // The payload object, or nothing when the token is not three dot-separated parts, the
    // payload is not strict base64url, or it is not a JSON object.
    static std::optional<QJsonObject> decodeJWTPayload(const QString& token);
};
