#pragma once

#include "Models/TranscriptionRecord.h"

#include <QDateTime>
#include <QList>
#include <QTimeZone>

// The last week's dictations as the home screen lists them: today and the six days before it,
// grouped by local calendar day, the latest day and the latest dictation first.
class RecentRecognitions
{
public:
    struct DayGroup
    {
        QDate day;
        QList<TranscriptionRecord> records;
    };

    RecentRecognitions() = delete;

    // The records dated at or after the week's cutoff, in the given order; later ones included.
    static QList<TranscriptionRecord> weekRecords(const QList<TranscriptionRecord>& records,
                                                  const QDateTime& now,
                                                  const QTimeZone& zone = QTimeZone::systemTimeZone());
    static QList<DayGroup> dayGroups(const QList<TranscriptionRecord>& weekRecords,
                                     const QTimeZone& zone = QTimeZone::systemTimeZone());

    // "Сегодня, 17 дек.", "Вчера, 16 дек." or "пн, 14 дек." in the given locale.
    static QString dayTitle(const QDate& day, const QDate& today, const QLocale& locale);
    // The hours and minutes of a dictation in the locale's short time form.
    static QString timeLabel(const QDateTime& date, const QLocale& locale,
                             const QTimeZone& zone = QTimeZone::systemTimeZone());

    // The entrance delays of a block's header and of its cards, by the items laid out before them.
    static double headerDelay(int priorRecords, int block);
    static double cardDelay(int priorRecords, int card);
};
