/*
 * Decodes the storage answers for a part with JsonReader. A registration answer is read in two
 * layers, the part itself and then its upload object, each with its own reader. Later answers with
 * addresses reuse the same piece decoder, so both sources yield the same Piece values.
 */
#include "Services/Secretary/SecretaryPartPlan.h"

#include "Services/Network/JsonReader.h"

namespace {

Result<SecretaryPartPlan::Piece, RestError> piece(const QJsonObject& object)
{
    JsonReader reader(object);
    SecretaryPartPlan::Piece offered{reader.int64(QStringLiteral("part_number")),
                                     reader.string(QStringLiteral("url"))};
    return JsonReader::judged(reader, std::move(offered));
}

} // namespace

std::optional<QString> SecretaryPartPlan::firstAddress() const
{
    if (url) {
        return url;
    }
    // Empty when the plan has neither a single address nor pieces, which is a valid plan:
    // addresses can be requested later.
    return pieces.isEmpty() ? std::nullopt : std::optional(pieces.first().url);
}

Result<SecretaryPartPlan, RestError> SecretaryPartPlan::decode(const QJsonValue& value)
{
    const auto object = JsonReader::dataObject(value);
    if (!object) {
        return makeError(object.error());
    }
    JsonReader reader(*object);
    SecretaryPartPlan plan;
    plan.partID = reader.string(QStringLiteral("part_id"));
    plan.partIndex = reader.int64(QStringLiteral("part_index"));
    JsonReader upload(reader.object(QStringLiteral("upload")));
    // The final verdict below covers only the upload reader, so errors in part_id, part_index or
    // upload itself must be caught here. Otherwise a missing upload object would show up as a
    // missing mode.
    if (reader.failed()) {
        return makeError(reader.error());
    }
    plan.mode = upload.string(QStringLiteral("mode"));
    plan.url = upload.optionalString(QStringLiteral("url"));
    plan.pieceSize = upload.optionalInt64(QStringLiteral("piece_size"));
    plan.pieces = upload.optionalList<Piece>(QStringLiteral("urls"), piece).value_or(QList<Piece>());
    return JsonReader::judged(upload, std::move(plan));
}

Result<QList<SecretaryPartPlan::Piece>, RestError> SecretaryPartPlan::decodePieces(const QJsonValue& value)
{
    const auto object = JsonReader::dataObject(value);
    if (!object) {
        return makeError(object.error());
    }
    JsonReader reader(*object);
    const auto pieces = reader.optionalList<Piece>(QStringLiteral("urls"), piece);
    return JsonReader::judged(reader, pieces.value_or(QList<Piece>()));
}

Result<std::optional<QString>, RestError> SecretaryPartPlan::decodeSingle(const QJsonValue& value)
{
    return JsonReader::optionalText(value, QStringLiteral("url"));
}
