/*
 * Takes the middle part of a token, turns it into padded standard base64, decodes it and parses
 * the bytes as a JSON object; a step that fails gives nothing.
 */
#include "Services/Auth/JwtPayload.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>

std::optional<QJsonObject> JwtPayload::decodeJWTPayload(const QString& token)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3) {
        return std::nullopt;
    }
    QByteArray encoded = parts.at(1).toLatin1();
    encoded.replace('-', '+').replace('_', '/');
    // The padded length must divide by four: 43 characters get (4 - 3) % 4 = 1 '=', 44 get (4 - 0)
    // % 4 = 0.
    encoded.append(QByteArray((4 - encoded.size() % 4) % 4, '='));

    // Without the abort flag Qt skips invalid characters and would decode a damaged payload.
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::Base64Encoding |
                                                                     QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*decoded, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}
