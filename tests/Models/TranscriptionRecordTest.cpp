/*
 * Checks the JSON form of a transcription record and the date before which records fall out of
 * retention. Records are written and read back, then fed with single defects that must make
 * reading fail as a whole. The retention tests use zones with and without clock changes, since the
 * cutoff is a local midnight and not a fixed number of hours ago.
 */
#include "Models/TranscriptionRecord.h"
#include "Models/TranscriptionRetention.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Malformed text turns into an empty object, so a typo in a literal shows up as a record with
// missing members, not as a parse error.
QJsonValue parse(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

TEST(TranscriptionRecordTest, WritesReferenceDateSecondsAndUpperCaseIds)
{
    const QUuid id = QUuid::fromString(QStringLiteral("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"));
    const QDateTime date = QDateTime(QDate(2001, 1, 2), QTime(0, 0, 1, 500), QTimeZone::utc());
    const QJsonObject json = TranscriptionRecord{id, date, 12, QStringLiteral(" hi ")}.toJson();

    EXPECT_EQ(json.value(QLatin1String("id")).toString(),
              QLatin1String("6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B"));
    // Dates count seconds from 2001-01-01 UTC: one day is 86400, plus 1.5 seconds gives 86401.5.
    EXPECT_DOUBLE_EQ(json.value(QLatin1String("date")).toDouble(), 86401.5);
    EXPECT_EQ(json.value(QLatin1String("durationSeconds")).toInteger(), 12);
    EXPECT_EQ(json.value(QLatin1String("text")).toString(), QLatin1String(" hi "));

    const auto back = TranscriptionRecord::fromJson(json);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->id, id);
    EXPECT_EQ(back->date, date);
}

TEST(TranscriptionRecordTest, ReadsLowerCaseIdsAndRejectsIncompleteRecords)
{
    const auto lower = TranscriptionRecord::fromJson(parse(
        R"({"id":"6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b","date":0,"durationSeconds":1,"text":"a","x":1})"));
    ASSERT_TRUE(lower.has_value());
    EXPECT_EQ(lower->date, QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()));

    // Each entry has one defect: no duration, a bad id, an id in braces (which QUuid itself would
    // parse), a date as text, a fractional duration, a null text.
    const char* broken[] = {
        R"({"id":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B","date":0,"text":"a"})",
        R"({"id":"not-a-uuid","date":0,"durationSeconds":1,"text":"a"})",
        R"({"id":"{6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B}","date":0,"durationSeconds":1,"text":"a"})",
        R"({"id":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B","date":"0","durationSeconds":1,"text":"a"})",
        R"({"id":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B","date":0,"durationSeconds":1.5,"text":"a"})",
        R"({"id":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B","date":0,"durationSeconds":1,"text":null})",
    };
    for (const char* json : broken) {
        EXPECT_FALSE(TranscriptionRecord::fromJson(parse(json)).has_value()) << json;
    }
}

TEST(TranscriptionRetentionTest, CutoffCountsCalendarDaysAcrossDaylightSavingChanges)
{
    const QTimeZone berlin("Europe/Berlin");
    // Zone data comes from the system; without it the comparisons below would mean nothing.
    ASSERT_TRUE(berlin.isValid());
    // Clocks went forward on 2026-03-29 and back on 2026-10-25.
    const QDateTime afterSpring(QDate(2026, 3, 31), QTime(12, 0), berlin);
    const QDateTime afterAutumn(QDate(2026, 10, 27), QTime(0, 30), berlin);
    const QDateTime lateEvening(QDate(2026, 3, 31), QTime(23, 59, 59), berlin);

    // The cutoff is midnight six calendar days back, 31 to 25 March. Taking 144 hours from
    // midnight would land on 24 March at 23:00, because one of those days had 23 hours.
    EXPECT_EQ(TranscriptionRetention::cutoff(afterSpring, berlin),
              QDateTime(QDate(2026, 3, 25), QTime(0, 0), berlin));
    EXPECT_EQ(TranscriptionRetention::cutoff(afterAutumn, berlin),
              QDateTime(QDate(2026, 10, 21), QTime(0, 0), berlin));
    EXPECT_EQ(TranscriptionRetention::cutoff(lateEvening, berlin),
              QDateTime(QDate(2026, 3, 25), QTime(0, 0), berlin));
    // The same instant seen from another zone has another day.
    const QTimeZone tokyo("Asia/Tokyo");
    // 23:59:59 in Berlin is 06:59:59 on 1 April in Tokyo, and six days before that is 26 March.
    EXPECT_EQ(TranscriptionRetention::cutoff(lateEvening, tokyo),
              QDateTime(QDate(2026, 3, 26), QTime(0, 0), tokyo));
}

} // namespace
