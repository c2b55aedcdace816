#pragma once

#include "Core/Base/Result.h"
#include "Services/Secretary/SecretaryError.h"

#include <QByteArray>
#include <QJsonValue>

#include <optional>

// The envelope around every answer of the meeting service that carries a payload:
// {"data": ..., "error": {"code", "message"}}. A null member counts as absent; an error object
// without a text code and message makes the answer undecodable. The payload is decoded before
// the error is looked at, so a payload of the wrong shape fails as undecodable even beside an
// error.
class SecretaryEnvelope
{
public:
    static Result<SecretaryEnvelope, SecretaryError> read(const QByteArray& body);

    // decode: QJsonValue -> Result<T, RestError>.
    template <typename T, typename Decode>
    Result<T, SecretaryError> payload(Decode decode) const
    {
        std::optional<T> value;
        if (m_data) {
            auto decoded = decode(*m_data);
            if (!decoded) {
                return makeError(SecretaryError::fromRest(decoded.error()));
            }
            value = std::move(*decoded);
        }
        if (m_error) {
            return makeError(SecretaryError(*m_error));
        }
        if (!value) {
            return makeError(SecretaryError::of(SecretaryError::Kind::cannotParseResponse));
        }
        return std::move(*value);
    }

    // The short message a rejected answer's body carries: the error's message, else the detail
    // text, else nothing (also for a body that is not such an object). Never the raw body.
    static std::optional<QString> errorText(const QByteArray& body);

private:
    std::optional<QJsonValue> m_data;
    std::optional<SecretaryFailure> m_error;
};
