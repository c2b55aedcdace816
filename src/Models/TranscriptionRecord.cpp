#include "Models/TranscriptionRecord.h"

#include "Models/API/JsonFields.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace {

bool isCanonicalUuid(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return pattern.match(text).hasMatch();
}

} // namespace

double TranscriptionRecord::secondsSinceReferenceDate(const QDateTime& date)
{
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0 -
           static_cast<double>(kReferenceDateOffsetSeconds);
}

QDateTime TranscriptionRecord::dateFromReferenceSeconds(double seconds)
{
    const double unixMilliseconds = (seconds + static_cast<double>(kReferenceDateOffsetSeconds)) * 1000.0;
    return QDateTime::fromMSecsSinceEpoch(std::llround(unixMilliseconds), QTimeZone::utc());
}

QString TranscriptionRecord::uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QJsonObject TranscriptionRecord::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), uuidText(id)},
        {QStringLiteral("date"), secondsSinceReferenceDate(date)},
        {QStringLiteral("durationSeconds"), durationSeconds},
        {QStringLiteral("text"), text},
    };
}

Result<TranscriptionRecord, JsonDecodeError> TranscriptionRecord::fromJson(const QJsonValue& json)
{
    const auto object = JsonFields::object(json, QStringLiteral("TranscriptionRecord"));
    if (!object) {
        return makeError(object.error());
    }
    const auto idText = JsonFields::requiredString(*object, QStringLiteral("id"));
    if (!idText) {
        return makeError(idText.error());
    }
    if (!isCanonicalUuid(*idText)) {
        return makeError(JsonDecodeError{QStringLiteral("Invalid UUID string")});
    }
    const auto seconds = JsonFields::requiredDouble(*object, QStringLiteral("date"));
    if (!seconds) {
        return makeError(seconds.error());
    }
    const auto duration = JsonFields::requiredInt64(*object, QStringLiteral("durationSeconds"));
    if (!duration) {
        return makeError(duration.error());
    }
    auto text = JsonFields::requiredString(*object, QStringLiteral("text"));
    if (!text) {
        return makeError(text.error());
    }
    return TranscriptionRecord{QUuid::fromString(*idText), dateFromReferenceSeconds(*seconds), *duration,
                               std::move(*text)};
}
