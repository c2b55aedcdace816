#pragma once

#include "Core/Base/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A successful answer of the token endpoint. "access_token" (string) and "expires_in" (integer
// seconds) are required; "refresh_token" and "id_token" may be absent or null. Other members are
// ignored; a required member that is missing or null, or any of the four of the wrong JSON type,
// makes the whole answer unreadable.
struct TokenResponse
{
    QString accessToken;
    std::optional<QString> refreshToken;
    qint64 expiresIn = 0;
    std::optional<QString> idToken;

    // The failure is a short description of what was wrong (no token text).
    static Result<TokenResponse, QString> decode(const QByteArray& body);
};
