#pragma once

#include "Core/Base/Result.h"
#include "Models/API/JsonDecodeError.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

// One finished dictation in the local history. In the history file the date counts seconds since
// 2001-01-01 00:00:00 UTC and the id is upper-case canonical UUID text.
struct TranscriptionRecord
{
    QUuid id = QUuid::createUuid();
    QDateTime date = QDateTime::currentDateTimeUtc();
    qint64 durationSeconds = 0;
    QString text;

    // Seconds between the Unix epoch and 2001-01-01 00:00:00 UTC.
    static constexpr qint64 kReferenceDateOffsetSeconds = 978307200;

    QJsonObject toJson() const;
    static Result<TranscriptionRecord, JsonDecodeError> fromJson(const QJsonValue& json);

    static double secondsSinceReferenceDate(const QDateTime& date);
    static QDateTime dateFromReferenceSeconds(double seconds);
    static QString uuidText(const QUuid& id);
};
