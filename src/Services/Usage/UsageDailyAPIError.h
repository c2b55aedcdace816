#pragma once

#include <QString>

// Why a usage request failed: the server answered with a status outside 200-299 (status and
// body text), the answer did not decode, or the transfer itself failed.
struct UsageDailyAPIError
{
    enum class Kind
    {
        httpError,
        decodingError,
        networkError,
    };

    Kind kind = Kind::networkError;
    qint64 status = 0;
    // The response body as UTF-8 text for an HTTP error (empty when it is not valid UTF-8); the
    // underlying failure's description otherwise.
    QString text;

    static UsageDailyAPIError httpError(qint64 status, const QString& body)
    {
        return {Kind::httpError, status, body};
    }
    static UsageDailyAPIError decodingError(const QString& reason)
    {
        return {Kind::decodingError, 0, reason};
    }
    static UsageDailyAPIError networkError(const QString& reason) { return {Kind::networkError, 0, reason}; }
};
