#include "Features/Home/RecentRecognitions.h"

#include "Models/Meetings/MeetingCalendar.h"
#include "Models/Meetings/MeetingFormat.h"
#include "Models/TranscriptionRetention.h"
#include "Shared/Styles/DSStagger.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace {

constexpr int kMaxStaggerIndex = 6;

// Noon of a calendar day in UTC: a moment that falls on that day in the calendar below.
QDateTime noonOf(const QDate& day)
{
    return QDateTime(day, QTime(12, 0), QTimeZone::utc());
}

} // namespace

QList<TranscriptionRecord> RecentRecognitions::weekRecords(const QList<TranscriptionRecord>& records,
                                                           const QDateTime& now, const QTimeZone& zone)
{
    const QDateTime cutoff = TranscriptionRetention::cutoff(now, zone);
    QList<TranscriptionRecord> week;
    for (const TranscriptionRecord& record : records) {
        if (record.date >= cutoff) {
            week.append(record);
        }
    }
    return week;
}

QList<RecentRecognitions::DayGroup>
RecentRecognitions::dayGroups(const QList<TranscriptionRecord>& weekRecords, const QTimeZone& zone)
{
    std::map<QDate, QList<TranscriptionRecord>, std::greater<>> byDay;
    for (const TranscriptionRecord& record : weekRecords) {
        byDay[record.date.toTimeZone(zone).date()].append(record);
    }
    QList<DayGroup> groups;
    for (auto& [day, records] : byDay) {
        std::stable_sort(
            records.begin(), records.end(),
            [](const TranscriptionRecord& a, const TranscriptionRecord& b) { return a.date > b.date; });
        groups.append({day, records});
    }
    return groups;
}

// Written as the meetings write their days, in the locale's own arrangement of day and month.
QString RecentRecognitions::dayTitle(const QDate& day, const QDate& today, const QLocale& locale)
{
    const MeetingCalendar calendar{noonOf(today), QTimeZone::utc(), locale};
    return MeetingFormat::dayLabel(noonOf(day), calendar);
}

QString RecentRecognitions::timeLabel(const QDateTime& date, const QLocale& locale, const QTimeZone& zone)
{
    // The locale's short time form, without the seconds some locales put in it.
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(QRegularExpression(QStringLiteral("[:.]ss")));
    return locale.toString(date.toTimeZone(zone).time(), format);
}

double RecentRecognitions::headerDelay(int priorRecords, int block)
{
    return DSStagger{0.52, 0.09}(std::min(priorRecords + block, kMaxStaggerIndex));
}

double RecentRecognitions::cardDelay(int priorRecords, int card)
{
    return DSStagger{0.56, 0.09}(std::min(priorRecords + card, kMaxStaggerIndex));
}
