/*
 * Builds the errors callers receive and words them. An error holds either a SecretaryFailure or a
 * kind with a detail text, and description() chooses its wording by which of the two is there.
 */
#include "Services/Secretary/SecretaryError.h"

// m_kind keeps its default, Kind::failure, which matches the stored value.
SecretaryError::SecretaryError(SecretaryFailure failure) : m_failure(std::move(failure)) {}

SecretaryError SecretaryError::of(Kind kind, QString detail)
{
    SecretaryError error;
    error.m_kind = kind;
    error.m_detail = std::move(detail);
    return error;
}

SecretaryError SecretaryError::fromRest(const RestError& error)
{
    using K = RestError::Kind;
    switch (error.kind) {
    case K::userAuthenticationRequired:
        return of(Kind::userAuthenticationRequired);
    case K::badURL:
        return of(Kind::badURL, error.detail);
    case K::encodingFailed:
        return of(Kind::encodingFailed, error.detail);
    case K::networkError:
        return of(Kind::network, error.detail);
    case K::badServerResponse:
    case K::httpError:
        // Only the status is carried over, for instance "HTTP 503"; error.detail is dropped here.
        return of(Kind::badServerResponse, QStringLiteral("HTTP %1").arg(error.status));
    case K::decodingError:
        return of(Kind::decoding, error.detail);
    case K::answerTooLarge:
        return of(Kind::badServerResponse, QStringLiteral("answer too large: ") + error.detail);
    }
    return of(Kind::network, error.detail);
}

QString SecretaryError::description() const
{
    if (m_failure) {
        return m_failure->errorDescription();
    }
    // Indexed by the enum's value, so the entries must keep the order of Kind: badURL is 4 and
    // gives "bad URL". A new kind needs its text at the same position.
    static const char* const names[] = {
        "failure",    "no access token",        "answer without data", "bad server response",
        "bad URL",    "body cannot be encoded", "network error",       "undecodable answer",
        "file error", "missing media"};
    const QString name = QString::fromLatin1(names[int(m_kind)]);
    return m_detail.isEmpty() ? name : name + QStringLiteral(": ") + m_detail;
}
