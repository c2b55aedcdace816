#pragma once

#include <QDateTime>
#include <QTimeZone>

// How much dictation history is kept: today and the six calendar days before it, at most
// maxRecords records.
class TranscriptionRetention
{
public:
    static constexpr qint64 days = 7;
    static constexpr qsizetype maxRecords = 100;

    // The first moment of the day six calendar days before now's day in the given zone. Counted in
    // calendar days, so a daylight-saving change in between does not shift it by an hour.
    static QDateTime cutoff(const QDateTime& now = QDateTime::currentDateTime(),
                            const QTimeZone& zone = QTimeZone::systemTimeZone());
};
