/*
 * Builds the error values through one factory per kind and renders them as log text. Each factory
 * fills just the fields its kind uses and leaves the others at their defaults, and text() reads
 * back the fields that belong to the kind.
 */
#include "Services/Network/ServerSocketError.h"

#include "Core/Base/LenientJson.h"

#include <QWebSocketProtocol>

ServerSocketError ServerSocketError::badURL()
{
    return {.kind = Kind::badURL, .detail = QStringLiteral("unsupported or insecure URL")};
}

ServerSocketError ServerSocketError::handshakeFailed(const QString& detail)
{
    return {.kind = Kind::handshakeFailed, .detail = detail};
}

ServerSocketError ServerSocketError::timedOut(const QString& detail)
{
    return {.kind = Kind::timedOut, .detail = detail};
}

ServerSocketError ServerSocketError::messageTooLarge(qint64 bound, int closeCode, const QString& reason)
{
    // Both values go into one arg() call, so a "%1" inside the peer's reason stays literal. A
    // bound of 1048576 and the reason "too big" give "A message was too large (this side accepts
    // 1048576 bytes): too big".
    return {.kind = Kind::messageTooLarge,
            .closeCode = closeCode,
            .detail = QStringLiteral("A message was too large (this side accepts %1 bytes): %2")
                          .arg(QString::number(bound), reason)};
}

ServerSocketError ServerSocketError::closedByServer(int closeCode, const QString& reason)
{
    // A close frame may carry no reason; code 1001 alone then reads "The connection was closed
    // (code 1001).".
    return {.kind = Kind::closedByServer,
            .closeCode = closeCode,
            .detail = reason.isEmpty() ? QStringLiteral("The connection was closed (code %1).").arg(closeCode)
                                       : reason};
}

ServerSocketError ServerSocketError::connectionLost(const QString& detail)
{
    // The protocol reserves 1006 for local use and forbids it in a close frame, so it marks an
    // ending without one.
    return {.kind = Kind::connectionLost,
            .closeCode = QWebSocketProtocol::CloseCodeAbnormalDisconnection,
            .detail = detail};
}

ServerSocketError ServerSocketError::serverError(QString code, QString message)
{
    return {.kind = Kind::serverError, .code = std::move(code), .message = std::move(message)};
}

ServerSocketError ServerSocketError::fromErrorFrame(const QJsonObject& frame, const QString& fallbackCode,
                                                    const QString& fallbackMessage)
{
    return serverError(LenientJson::string(frame, QLatin1StringView("code"), fallbackCode),
                       LenientJson::string(frame, QLatin1StringView("message"), fallbackMessage));
}

QString ServerSocketError::text() const
{
    switch (kind) {
    case Kind::badURL:
        return QStringLiteral("badURL");
    case Kind::handshakeFailed:
        return QStringLiteral("handshakeFailed(%1)").arg(detail);
    case Kind::timedOut:
        return QStringLiteral("timedOut(%1)").arg(detail);
    case Kind::messageTooLarge:
        return QStringLiteral("messageTooLarge(%1, %2)").arg(closeCode).arg(detail);
    case Kind::closedByServer:
        // The server's text is inserted last, so placeholders inside it are not replaced.
        return QStringLiteral("closedByServer(%1, \"%2\")").arg(closeCode).arg(detail);
    case Kind::connectionLost:
        return QStringLiteral("connectionLost(%1)").arg(detail);
    case Kind::serverError:
        return QStringLiteral("serverError(%1, \"%2\")").arg(code, message);
    }
    return QString();
}
