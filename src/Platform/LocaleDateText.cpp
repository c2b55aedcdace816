/*
 * Formats a moment with the fields a skeleton names, through ICU. The locale and skeleton go to a
 * pattern generator, its pattern to a formatter, and the time zone is set last. One status is
 * carried through these steps, and a failure at any checked step ends in Qt's own locale date
 * instead, so the caller gets text either way.
 */
#include "Platform/LocaleDateText.h"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace {

// The length is passed explicitly, in UTF-16 units, which both string classes use, so no
// conversion is needed.
icu::UnicodeString toIcuText(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString fromIcuText(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// The zone is applied before the date is taken, since it can change the day: 23:30 UTC on the 1st
// is the 2nd at UTC+3. The skeleton plays no part here.
QString fallbackDateText(const QDateTime& moment, const QLocale& locale, const QTimeZone& zone)
{
    return locale.toString(moment.toTimeZone(zone).date(), QLocale::ShortFormat);
}

} // namespace

QString LocaleDateText::format(const QDateTime& moment, const QString& skeleton, const QLocale& locale,
                               const QTimeZone& zone)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale.name().toUtf8().constData());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_FAILURE(status) || !generator) {
        return fallbackDateText(moment, locale, zone);
    }
    const icu::UnicodeString pattern = generator->getBestPattern(toIcuText(skeleton), status);
    if (U_FAILURE(status)) {
        return fallbackDateText(moment, locale, zone);
    }
    icu::SimpleDateFormat formatter(pattern, icuLocale, status);
    if (U_FAILURE(status)) {
        return fallbackDateText(moment, locale, zone);
    }
    // The formatter takes ownership of the zone object, so it must not be deleted here. ICU
    // answers an id it doesn't know with a zone that behaves as GMT, not with null.
    formatter.adoptTimeZone(icu::TimeZone::createTimeZone(toIcuText(QString::fromUtf8(zone.id()))));
    icu::UnicodeString text;
    formatter.format(UDate(moment.toMSecsSinceEpoch()), text);
    return fromIcuText(text);
}
