#pragma once

#include "Core/Base/Result.h"
#include "Services/Network/RestError.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The meeting service's answers about a part's storage, read strictly: the upload plan of a
// newly registered part, and the addresses it hands out for pieces later.
struct SecretaryPartPlan
{
    struct Piece
    {
        qint64 number = 0; // 1-based
        QString url;
    };

    QString partID;
    qint64 partIndex = 0; // the server's index of the part
    QString mode;         // "single" (one PUT) or "multipart" (pieces of pieceSize bytes)
    std::optional<QString> url;
    std::optional<qint64> pieceSize;
    QList<Piece> pieces; // the addresses offered with the registration, possibly not all

    bool isMultipart() const { return mode == QLatin1String("multipart"); }
    // The first storage address the plan names, the single one or the first piece's.
    std::optional<QString> firstAddress() const;

    // The "data" of a registration answer: part_id, part_index and the upload object.
    static Result<SecretaryPartPlan, RestError> decode(const QJsonValue& value);
    // The "data" of an answer to a request for piece addresses: its "urls", none when absent.
    static Result<QList<Piece>, RestError> decodePieces(const QJsonValue& value);
    // The "data" of an answer to a request for a single part's address: its "url", if any.
    static Result<std::optional<QString>, RestError> decodeSingle(const QJsonValue& value);
};
