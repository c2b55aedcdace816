#pragma once

#include "Services/Network/RestError.h"
#include "Services/Secretary/SecretaryFailure.h"

#include <QString>

#include <optional>

// Why a call of the meeting service's client or of the upload queue failed: one of the client's
// own failures, or an error of another kind that passes through unchanged (no token, a transport
// error, an answer that could not be read, a local file). Only the client's own failures answer
// isNotFound and code.
class SecretaryError
{
public:
    enum class Kind
    {
        failure,                    // a SecretaryFailure
        userAuthenticationRequired, // the token source had no token; nothing was sent
        cannotParseResponse,        // a success envelope without data and without error
        badServerResponse,          // an answer outside what the exchange allows
        badURL,                     // an address that cannot be formed, parsed or trusted
        encodingFailed,             // a body that JSON cannot hold; nothing was sent
        network,                    // the exchange did not complete (connection, time-out, cut)
        decoding,                   // an answer that does not hold the expected record
        file,                       // a local file could not be read
        missingMedia                // a recording's folder or media file is not there
    };

    SecretaryError(SecretaryFailure failure); // NOLINT(google-explicit-constructor): a failure is an error
    static SecretaryError of(Kind kind, QString detail = QString());
    // The request frame's errors: refused statuses never arrive here (the client turns them into
    // http failures with the body's message).
    static SecretaryError fromRest(const RestError& error);

    Kind kind() const { return m_kind; }
    const std::optional<SecretaryFailure>& failure() const { return m_failure; }
    QString detail() const { return m_detail; }

    bool isNotFound() const { return m_failure && m_failure->isNotFound(); }
    std::optional<QString> code() const { return m_failure ? m_failure->code() : std::nullopt; }
    // The user text of a failure; for the other kinds a short technical description for logs.
    QString description() const;

    friend bool operator==(const SecretaryError&, const SecretaryError&) = default;

private:
    SecretaryError() = default;

    Kind m_kind = Kind::failure;
    std::optional<SecretaryFailure> m_failure;
    QString m_detail;
};
