/*
 * Builds the failure records and puts them into words. Each factory fills just the fields that its
 * kind uses and leaves the others at their defaults, which matters because records are compared
 * field by field; text() and summary() then choose by kind which fields to show.
 */
#include "Services/Network/RestError.h"

#include "Core/Base/StrictUtf8.h"

RestError RestError::userAuthenticationRequired()
{
    return {.kind = Kind::userAuthenticationRequired, .detail = QStringLiteral("no access token")};
}

RestError RestError::badURL(const QString& detail)
{
    return {.kind = Kind::badURL, .detail = detail};
}

RestError RestError::encodingFailed(const QString& detail)
{
    return {.kind = Kind::encodingFailed, .detail = detail};
}

RestError RestError::transport(QNetworkReply::NetworkError error, const QString& detail)
{
    return {.kind = Kind::networkError, .networkError = error, .detail = detail};
}

RestError RestError::badServerResponse(int status)
{
    return {.kind = Kind::badServerResponse, .status = status};
}

RestError RestError::httpError(int status, const QByteArray& body)
{
    return {.kind = Kind::httpError, .status = status, .bodyText = strictUtf8(body).value_or(QString())};
}

RestError RestError::decodingError(const QString& detail)
{
    return {.kind = Kind::decodingError, .detail = detail};
}

RestError RestError::answerTooLarge(qint64 maxBytes)
{
    // With a bound of 4194304 the detail reads "more than 4194304 bytes"; it names the bound, as
    // the true size is not known here.
    return {.kind = Kind::answerTooLarge, .detail = QStringLiteral("more than %1 bytes").arg(maxBytes)};
}

QString RestError::text() const
{
    switch (kind) {
    case Kind::userAuthenticationRequired:
        return QStringLiteral("userAuthenticationRequired");
    case Kind::badURL:
        return QStringLiteral("badURL(%1)").arg(detail);
    case Kind::encodingFailed:
        return QStringLiteral("encodingFailed(%1)").arg(detail);
    case Kind::networkError:
        return QStringLiteral("networkError(%1)").arg(detail);
    case Kind::badServerResponse:
        return QStringLiteral("badServerResponse(%1)").arg(status);
    case Kind::httpError:
        // The body goes in last, so a %1 inside the server's text is not taken for a place marker.
        return QStringLiteral("httpError(%1, \"%2\")").arg(status).arg(bodyText);
    case Kind::decodingError:
        return QStringLiteral("decodingError(%1)").arg(detail);
    case Kind::answerTooLarge:
        return QStringLiteral("answerTooLarge(%1)").arg(detail);
    }
    return QString();
}

QString RestError::summary() const
{
    // For a 404 the log gets only HTTP 404; the other kinds carry no answer text and use text() in
    // full.
    return kind == Kind::httpError ? QStringLiteral("HTTP %1").arg(status) : text();
}
