#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

// Dates written the way a locale writes a given set of fields: the locale's own order and
// punctuation for a skeleton such as "EEEdMMM" (abbreviated weekday, day, abbreviated month) or
// "dMMM", from ICU's pattern generator, in the given time zone.
class LocaleDateText
{
public:
    // The moment in `zone` with the locale's best pattern for `skeleton`; the locale's medium
    // date when ICU has no pattern for it.
    static QString format(const QDateTime& moment, const QString& skeleton, const QLocale& locale,
                          const QTimeZone& zone);
};
