#pragma once

#include <QString>

// The proof key of the browser sign-in (S256): a random verifier kept in memory for one attempt
// and the challenge sent with the authorisation request. Also makes the random "state" that ties
// a redirect to the attempt that asked for it.
class Pkce
{
public:
    // 32 bytes from the system's secure random source as base64url without padding: 43 characters.
    static QString generateCodeVerifier();
    // base64url (no padding) of the SHA-256 digest of the verifier's UTF-8 bytes: 43 characters.
    static QString generateCodeChallenge(const QString& verifier);
    static QString generateState();
};
