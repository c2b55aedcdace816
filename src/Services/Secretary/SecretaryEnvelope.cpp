/*
 * Splits an answer body into an optional payload and an optional error, and pulls a short message
 * out of a rejected answer. Both entry points parse the body into an object first and share one
 * helper for the error member. The payload stays undecoded here until a caller hands payload() a
 * decoder.
 */
#include "Services/Secretary/SecretaryEnvelope.h"

#include "Services/Network/JsonReader.h"

#include <QJsonObject>

namespace {

// The server's error object: both members are required texts.
Result<std::optional<SecretaryFailure>, RestError> apiError(const QJsonObject& envelope)
{
    // Absent and malformed stay apart: a failed read comes back as an error, while a missing error
    // object is a success holding an empty optional.
    JsonReader reader(envelope);
    const std::optional<QJsonObject> error = reader.optionalObject(QStringLiteral("error"));
    if (reader.failed()) {
        return makeError(reader.error());
    }
    if (!error) {
        return std::optional<SecretaryFailure>();
    }
    JsonReader fields(*error);
    const QString code = fields.string(QStringLiteral("code"));
    const QString message = fields.string(QStringLiteral("message"));
    if (fields.failed()) {
        return makeError(fields.error());
    }
    return std::optional(SecretaryFailure::api(code, message));
}

} // namespace

Result<SecretaryEnvelope, SecretaryError> SecretaryEnvelope::read(const QByteArray& body)
{
    const auto document = JsonReader::document(body);
    if (!document) {
        return makeError(SecretaryError::fromRest(document.error()));
    }
    SecretaryEnvelope envelope;
    const QJsonValue data = document->value(QStringLiteral("data"));
    // A body of {"data": null} passes with both members empty; payload() then reports
    // cannotParseResponse.
    if (!data.isUndefined() && !data.isNull()) {
        envelope.m_data = data;
    }
    auto error = apiError(*document);
    if (!error) {
        return makeError(SecretaryError::fromRest(error.error()));
    }
    envelope.m_error = std::move(*error);
    return envelope;
}

std::optional<QString> SecretaryEnvelope::errorText(const QByteArray& body)
{
    const auto document = JsonReader::document(body);
    if (!document) {
        return std::nullopt;
    }
    JsonReader reader(*document);
    const std::optional<QString> detail = reader.optionalString(QStringLiteral("detail"));
    const auto error = apiError(*document);
    // A malformed error object suppresses even a readable detail text.
    if (reader.failed() || !error) {
        return std::nullopt;
    }
    if (*error) {
        return (*error)->message();
    }
    return detail;
}
