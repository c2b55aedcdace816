// The identity server's answers: a token response (and the claims of the tokens in it, which the
// account service reads for the staff check and the user's identity), a token on its own, and
// the body of a refused token request. The expiry the service stores for an accepted answer must
// read back as the same moment.

#include "NamedDecoder.h"
#include "Services/Auth/JwtPayload.h"
#include "Services/Auth/StaffAccount.h"
#include "Services/Auth/TokenError.h"
#include "Services/Auth/TokenExpiry.h"
#include "Services/Auth/TokenResponse.h"

#include <array>
#include <cstdlib>

namespace {

void readTokenResponse(const QByteArray& body)
{
    const auto response = TokenResponse::decode(body);
    if (!response) {
        return;
    }
    StaffAccount::isStaffToken(response->accessToken);
    if (response->idToken) {
        JwtPayload::decodeJWTPayload(*response->idToken);
    }
    const double expiry = TokenExpiry::now() + double(response->expiresIn);
    if (TokenExpiry::parse(TokenExpiry::format(expiry)) != expiry) {
        std::abort();
    }
}

void readToken(const QByteArray& body)
{
    const QString token = QString::fromUtf8(body);
    JwtPayload::decodeJWTPayload(token);
    StaffAccount::isStaffToken(token);
}

void readRefusal(const QByteArray& body)
{
    for (const int status : {400, 401, 500}) {
        const TokenError error = TokenError::http(status, body);
        error.refusesRefreshToken();
        error.description();
    }
}

const std::array kDecoders{
    NamedDecoder{"token_response", &readTokenResponse},
    NamedDecoder{"token", &readToken},
    NamedDecoder{"refusal", &readRefusal},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return NamedDecoder::dispatch(data, size, kDecoders);
}
