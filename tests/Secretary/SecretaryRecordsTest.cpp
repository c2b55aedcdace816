/*
 * Checks the steps that turn a server answer into the application's values, without any network.
 * SecretaryEnvelope separates data from error, SecretaryMeetingRecord decodes the data strictly,
 * and SecretaryMeetingMapping turns the record into a Meeting for display. record() supplies a
 * small valid object that tests alter, and decoded() and mapped() take it through one or both of
 * the later steps. Dates, quotes, initials and error texts are tested directly on their own
 * functions.
 */
#include "Core/Base/UtcZone.h"
#include "Services/Secretary/SecretaryEnvelope.h"
#include "Services/Secretary/SecretaryMeetingMapping.h"
#include "Services/Secretary/SecretaryMeetingRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using Mapping = SecretaryMeetingMapping;

// sort_order is always included, because a speaker without it makes the whole record fail.
QJsonObject speaker(const QString& id, const QString& label, const QJsonValue& name = QJsonValue::Null)
{
    return {{"id", id}, {"label", label}, {"display_name", name}, {"sort_order", 0}};
}

// The speaker is a QJsonValue so that a test can pass null for a segment nobody is assigned to.
QJsonObject segment(const QJsonValue& speakerId, qint64 startMs, qint64 endMs, const QString& text)
{
    return {{"speaker_id", speakerId}, {"start_ms", startMs}, {"end_ms", endMs}, {"text", text}};
}

// Has no title, duration or summary and still decodes, so a test that alters one member knows what
// caused a refusal.
QJsonObject record()
{
    return {
        {"public_ref", "m-1"},          {"status", "completed"},    {"created_at", "2026-12-17T10:00:00Z"},
        {"action_items", QJsonArray()}, {"speakers", QJsonArray()}, {"segments", QJsonArray()}};
}

SecretaryMeetingRecord decoded(const QJsonObject& object)
{
    auto result = SecretaryMeetingRecord::decode(object);
    // EXPECT and not ASSERT, since ASSERT needs a function returning void. After a failure the
    // test goes on with an empty record. The error is read only when the check fails.
    EXPECT_TRUE(result) << result.error().text().toStdString();
    return result.value_or(SecretaryMeetingRecord());
}

Meeting mapped(const QJsonObject& object)
{
    // The moment 42 seconds after the epoch is the fallback for an unreadable start. No test
    // record contains it, so it is easy to recognise in a result.
    return Mapping::meeting(decoded(object), QDateTime::fromSecsSinceEpoch(42, utcZone()));
}

} // namespace

// Decoding converts nothing: the text "90" is not a number, 90.5 is not cut to 90, and 0 or 1 is
// not a truth value. One bad member, even deep inside a list, refuses the record as a whole.
TEST(SecretaryRecordsTest, AMeetingRecordWithOneBadMemberFailsAsAWhole)
{
    struct Case
    {
        const char* name;
        QString key;
        // Undefined stands for removing the key, which is a different case from an explicit null.
        QJsonValue value;
    };
    const QJsonObject summaryWithoutText{{"decisions", QJsonArray{"a"}}};
    const QList<Case> cases{
        {"missing action items", "action_items", QJsonValue::Undefined},
        {"null speakers", "speakers", QJsonValue::Null},
        {"missing segments", "segments", QJsonValue::Undefined},
        {"duration as digits", "duration_seconds", "90"},
        {"duration with a fraction", "duration_seconds", 90.5},
        {"read_only as a number", "read_only", 1},
        {"report_stale as a number", "report_stale", 0},
        {"summary without text", "summary", summaryWithoutText},
        {"null among decisions", "summary",
         QJsonObject{{"summary_text", "s"}, {"decisions", QJsonArray{"a", QJsonValue::Null}}}},
        {"speaker without sort order", "speakers", QJsonArray{QJsonObject{{"id", "1"}, {"label", "Me"}}}},
        {"segment without text", "segments", QJsonArray{QJsonObject{{"start_ms", 1}, {"end_ms", 2}}}},
        {"task done as 1", "action_items",
         QJsonArray{QJsonObject{{"id", "t"}, {"title", "x"}, {"is_done", 1}}}},
        {"ref as a number", "public_ref", 7},
        {"differently cased key only", "Status", "completed"},
    };
    for (const Case& c : cases) {
        QJsonObject object = record();
        // The proper key has to go first, or the record would stay valid and the capitalised key
        // would merely be ignored as unknown.
        if (c.key == QLatin1String("Status")) {
            object.remove("status");
        }
        if (c.value.isUndefined()) {
            object.remove(c.key);
        } else {
            object.insert(c.key, c.value);
        }
        EXPECT_FALSE(SecretaryMeetingRecord::decode(object)) << c.name;
    }
}

TEST(SecretaryRecordsTest, OptionalMembersMissingOrNullReadAsAbsentAndUnknownKeysAreIgnored)
{
    QJsonObject object = record();
    object.insert("summary", QJsonValue::Null);
    object.insert("duration_seconds", QJsonValue::Null);
    // An unknown status is no error; it is kept as text and interpreted later by the mapping.
    object.insert("status", "archived");
    object.insert("extra", QJsonObject{{"x", 1}});
    object.insert("segments", QJsonArray{segment(QJsonValue::Null, 0, 10, "hi")});
    object.insert("summary", QJsonObject{{"summary_text", "s"}, {"chapters", QJsonValue::Null}});
    const SecretaryMeetingRecord read = decoded(object);
    EXPECT_FALSE(read.durationSeconds);
    EXPECT_FALSE(read.segments.first().speakerId);
    ASSERT_TRUE(read.summary);
    EXPECT_FALSE(read.summary->chapters);
    EXPECT_EQ(read.status, QStringLiteral("archived"));
}

TEST(SecretaryRecordsTest, AListFailsWhenOneRowHasNoTextReference)
{
    // A row is reduced to its public_ref and other keys are ignored. A row without a text
    // reference fails the list, so that no meeting goes missing unnoticed.
    EXPECT_EQ(*SecretaryMeetingRecord::decodeList(QJsonArray{QJsonObject{{"public_ref", "a"}, {"x", 1}}}),
              QList<QString>{"a"});
    EXPECT_FALSE(
        SecretaryMeetingRecord::decodeList(QJsonArray{QJsonObject{{"public_ref", "a"}}, QJsonObject{}}));
    EXPECT_FALSE(SecretaryMeetingRecord::decodeList(QJsonArray{QJsonObject{{"public_ref", 3}}}));
}

TEST(SecretaryRecordsTest, SpeakersBecomeParticipantsWithKeysNamesAndColours)
{
    QJsonObject object = record();
    // "Speaker 3" stands first but keeps its own number 3, while the empty label takes its place
    // in the list, the fifth, as number. A display name wins over the label even if it is blank,
    // which gives the key "?". Of three words in a name, two give initials.
    object.insert("speakers",
                  QJsonArray{speaker("a", "Speaker 3"), speaker("me", "Me"),
                             speaker("b", "x", "анна мария иванова"), speaker("c", "Speaker 9", "   "),
                             speaker("d", ""), speaker("e", "Speaker 6"), speaker("f", "Speaker 7")});
    const Meeting meeting = mapped(object);
    const QList<MeetingPerson> expected{
        {"С3", "Спикер 3", 0xE07A5F}, {"Вы", "Вы", 0x7C70C0},       {"АМ", "анна мария иванова", 0x8A7FC8},
        {"?", "   ", 0x6C6A77},       {"С5", "Спикер 5", 0xB07CD8}, {"С6", "Спикер 6", 0x4CB574},
        {"С7", "Спикер 7", 0x7C70C0},
    };
    EXPECT_EQ(meeting.participants, expected);
}

TEST(SecretaryRecordsTest, SegmentsGiveTranscriptLinesAndSpeakerSegmentsInWholeSeconds)
{
    QJsonObject object = record();
    // The id occurs twice, and the later entry wins, so the segments of a belong to Борис.
    object.insert("speakers", QJsonArray{speaker("a", "Speaker 1"), speaker("a", "Speaker 2", "Борис")});
    object.insert("segments",
                  QJsonArray{segment("a", 1999, 2500, "first"), segment("a", 1000, 1200, "second"),
                             segment("nobody", 5000, 6000, "third"), segment(QJsonValue::Null, 0, 1, "x")});
    object.insert("live_transcript", "ignored");
    const Meeting meeting = mapped(object);
    // Lines are numbered in the order of the segments and not sorted by time. Milliseconds are cut
    // to whole seconds, so 1999 becomes 1. An unknown or null speaker leaves the key empty.
    EXPECT_EQ(meeting.transcript,
              (QList<TranscriptLine>{
                  {0, 1, "Б", "first"}, {1, 1, "Б", "second"}, {2, 5, "", "third"}, {3, 0, "", "x"}}));
    // Ends are cut as well, 2500 to 2, but a segment lasts at least one second: 1000 to 1200 would
    // run from 1 to 1 and becomes 1 to 2. Segments without a known speaker are left out here,
    // though the transcript has them.
    EXPECT_EQ(meeting.segments, (QList<SpeakerSegment>{{"Б", 1, 2, "first"}, {"Б", 1, 2, "second"}}));
}

TEST(SecretaryRecordsTest, TheLiveTranscriptStandsInOnlyWithoutSegments)
{
    QJsonObject object = record();
    object.insert("live_transcript", "one\n\ntwo\n\n\n\nthree");
    EXPECT_EQ(
        mapped(object).transcript,
        (QList<TranscriptLine>{{0, 0, "", "one"}, {1, 0, "", "two"}, {2, 0, "", ""}, {3, 0, "", "three"}}));
    // Splitting an empty text would give one empty line, so this case has to yield no lines at
    // all.
    object.insert("live_transcript", "");
    EXPECT_TRUE(mapped(object).transcript.isEmpty());
}

TEST(SecretaryRecordsTest, TheReportTasksAndChaptersComeOnlyWithASummary)
{
    QJsonObject object = record();
    object.insert("speakers", QJsonArray{speaker("me", "Me"), speaker("b", "Speaker 2", "Борис Петров")});
    object.insert(
        "action_items",
        QJsonArray{QJsonObject{{"id", "t1"}, {"title", "A"}, {"assignee_hint", "Me"}, {"is_done", false}},
                   QJsonObject{{"id", "t2"},
                               {"title", "B"},
                               {"assignee_hint", "Борис Петров"},
                               {"is_done", true},
                               {"due_hint", "пятница"}},
                   QJsonObject{{"id", "t3"}, {"title", "C"}, {"assignee_hint", "Кто-то"}, {"is_done", false}},
                   QJsonObject{{"id", "t4"}, {"title", "D"}, {"is_done", false}}});
    // Action items alone make no report; until a summary arrives the tasks are not shown.
    EXPECT_FALSE(mapped(object).report);
    object.insert("summary",
                  QJsonObject{{"summary_text", "Итог"},
                              {"chapters", QJsonArray{QJsonObject{{"start_s", 5}, {"title", "Начало"}}}},
                              {"summary_points", QJsonArray{QJsonObject{{"text", "p"}}}},
                              {"protocol_items",
                               QJsonArray{QJsonObject{{"title", "i"}, {"start_s", 3}, {"actions", "a"}}}}});
    const Meeting meeting = mapped(object);
    ASSERT_TRUE(meeting.report);
    // The hint is matched against the speakers: "Me" becomes "Вы" and a display name becomes its
    // initials. A hint that fits nobody stays as it is, and a missing one becomes empty text.
    EXPECT_EQ(meeting.report->tasks, (QList<MeetingTask>{{"t1", "A", "Вы", false, std::nullopt},
                                                         {"t2", "B", "БП", true, "пятница"},
                                                         {"t3", "C", "Кто-то", false, std::nullopt},
                                                         {"t4", "D", "", false, std::nullopt}}));
    EXPECT_EQ(meeting.chapters, (QList<MeetingChapter>{{5, "Начало"}}));
    EXPECT_EQ(meeting.report->protocolItems, (QList<MeetingProtocolItem>{{"i", 3, "", "a", "", ""}}));
    EXPECT_TRUE(meeting.report->isDetailed());
    EXPECT_FALSE(meeting.isTranscribing);
}

TEST(SecretaryRecordsTest, StatusTitleSharingAndStartFollowTheRecord)
{
    struct Case
    {
        QString status;
        bool summary;
        bool processing;
        bool transcribing;
    };
    // Statuses are compared with their exact case, so "Processing" sets neither flag. A record
    // that is processing but already has a summary does not count as being transcribed.
    for (const Case& c : QList<Case>{{"processing", true, true, false},
                                     {"recording", false, false, true},
                                     {"awaiting_upload", false, false, true},
                                     {"Processing", false, false, false},
                                     {"completed", false, false, false}}) {
        QJsonObject object = record();
        object.insert("status", c.status);
        if (c.summary) {
            object.insert("summary", QJsonObject{{"summary_text", "s"}});
        }
        const Meeting meeting = mapped(object);
        EXPECT_EQ(meeting.isProcessing, c.processing) << c.status.toStdString();
        EXPECT_EQ(meeting.isTranscribing, c.transcribing) << c.status.toStdString();
    }
    QJsonObject object = record();
    // A missing title gets the placeholder, whereas an empty one, set below, is respected and
    // stays empty.
    EXPECT_EQ(mapped(object).title, QStringLiteral("Без названия"));
    object.insert("title", "");
    object.insert("shared_by", "Анна");
    EXPECT_EQ(mapped(object).title, QString());
    // The author's name alone does not make a meeting a shared one; read_only decides that. With
    // read_only set and no name, a general text stands in.
    EXPECT_FALSE(mapped(object).sharedBy);
    object.insert("read_only", true);
    object.remove("shared_by");
    EXPECT_EQ(mapped(object).sharedBy, QStringLiteral("Автор записи"));
    object.insert("started_at", "not a date");
    // An unreadable started_at leads to the fallback moment and not to created_at, which is used
    // only when started_at is absent.
    EXPECT_EQ(mapped(object).startedAt, QDateTime::fromSecsSinceEpoch(42, utcZone()));
    object.remove("started_at");
    EXPECT_EQ(mapped(object).startedAt, QDateTime(QDate(2026, 12, 17), QTime(10, 0), utcZone()));
}

TEST(SecretaryRecordsTest, DatesNeedAZoneAndMayCarryAFraction)
{
    EXPECT_EQ(Mapping::parseDate("2026-03-01T12:30:15.250Z"),
              QDateTime(QDate(2026, 3, 1), QTime(12, 30, 15, 250), utcZone()));
    // The offset is taken off: 12:30 at +03:00 is 9:30 in UTC.
    EXPECT_EQ(Mapping::parseDate("2026-03-01T12:30:15+03:00"),
              QDateTime(QDate(2026, 3, 1), QTime(9, 30, 15), utcZone()));
    // Without a zone the moment would depend on the machine's own setting, so the text is refused,
    // as are a day that does not exist and a blank in place of the T.
    EXPECT_FALSE(Mapping::parseDate("2026-03-01T12:30:15"));
    EXPECT_FALSE(Mapping::parseDate("2026-02-30T12:30:15Z"));
    EXPECT_FALSE(Mapping::parseDate("2026-03-01 12:30:15Z"));
}

TEST(SecretaryRecordsTest, QuotesAreCutAtTheLastBlankOfSixtyCharacters)
{
    const QString sixty(60, QLatin1Char('a'));
    EXPECT_EQ(Mapping::shortQuote(sixty), sixty);
    EXPECT_EQ(Mapping::shortQuote(sixty + "b"), sixty + "…");
    // The first 60 characters end inside the second "word", so the cut goes back to the blank
    // before it and no word is broken.
    EXPECT_EQ(Mapping::shortQuote(QString(50, 'a') + ", word word more"), QString(50, 'a') + ", word…");
    // The cut at the last blank leaves a comma at the end, which is removed before the ellipsis.
    EXPECT_EQ(Mapping::shortQuote(QString(55, 'a') + "," + " next words here"), QString(55, 'a') + "…");
    // Sixty emoji of two UTF-16 units and combining marks count as sixty characters.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    EXPECT_EQ(Mapping::shortQuote(emoji.repeated(60)), emoji.repeated(60));
    // Each letter with its combining mark is two QChars but one character. Counting QChars would
    // stop after 30 of them.
    EXPECT_EQ(Mapping::shortQuote(QStringLiteral("и\u0306").repeated(61)),
              QStringLiteral("и\u0306").repeated(60) + "…");
    // Nothing readable remains in front of the cut, so the ellipsis stands alone.
    EXPECT_EQ(Mapping::shortQuote(" " + QString(60, '!')), "…");
}

TEST(SecretaryRecordsTest, InitialsTakeTheFirstGraphemeOfTwoWords)
{
    EXPECT_EQ(Mapping::initials("анна"), "А");
    // Leading and repeated blanks do not count as words, and the third word is ignored.
    EXPECT_EQ(Mapping::initials("  ёлка   палка  третья"), "ЁП");
    // The letter is taken together with its combining breve and turned to upper case; taking a
    // single QChar would lose the mark and change the letter.
    EXPECT_EQ(Mapping::initials("и\u0306ога"), "И\u0306");
    EXPECT_EQ(Mapping::initials(""), "?");
}

TEST(SecretaryRecordsTest, FailuresDescribeThemselvesAndAnswerTheQueries)
{
    using F = SecretaryFailure;
    struct Case
    {
        F failure;
        QString text;
        bool notFound;
        std::optional<QString> code;
    };
    // An absent message and an empty one differ. A 404 without a message gets the special text,
    // with an empty one the general text without a colon. An empty api or processing message is
    // shown as it is. Status 10000 is printed without digit grouping.
    const QList<Case> cases{
        {F::http(404, std::nullopt), "Запись не найдена на сервере (404)", true, std::nullopt},
        {F::http(404, "нет такой"), "Сервер ответил ошибкой 404: нет такой", true, std::nullopt},
        {F::http(404, ""), "Сервер ответил ошибкой 404", true, std::nullopt},
        {F::http(500, std::nullopt), "Сервер ответил ошибкой 500", false, std::nullopt},
        {F::http(10000, "x"), "Сервер ответил ошибкой 10000: x", false, std::nullopt},
        {F::api("BUSY", ""), "", false, "BUSY"},
        {F::processingFailed(""), "", false, std::nullopt},
        {F::processingFailed(std::nullopt), "Не удалось обработать запись", false, std::nullopt},
        {F::notAvailableYet(), "Запись встреч появится в следующем обновлении", false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.failure.errorDescription(), c.text);
        EXPECT_EQ(c.failure.isNotFound(), c.notFound) << c.text.toStdString();
        EXPECT_EQ(c.failure.code(), c.code) << c.text.toStdString();
    }
    // Kinds other than failure carry no status or code, so both queries have to answer with no
    // instead of failing.
    EXPECT_FALSE(SecretaryError::of(SecretaryError::Kind::network).isNotFound());
    EXPECT_FALSE(SecretaryError::of(SecretaryError::Kind::cannotParseResponse).code());
}

TEST(SecretaryRecordsTest, TheErrorTextOfARejectedAnswerIsItsShortMessageOnly)
{
    // An error member takes precedence over detail. If it has no message the result is empty, with
    // no return to detail, as the second row shows. A body that is no JSON object gives no text,
    // so an HTML page never reaches the user.
    const QList<std::pair<QByteArray, std::optional<QString>>> cases{
        {R"({"detail":"d","error":{"code":"c","message":"m"}})", "m"},
        {R"({"detail":"d","error":{"code":"c"}})", std::nullopt},
        {R"({"detail":"d"})", "d"},
        {R"({"detail":["d"]})", std::nullopt},
        {R"({"detail":null})", std::nullopt},
        {R"({})", std::nullopt},
        {R"([1])", std::nullopt},
        {"", std::nullopt},
        {"<html>Bad gateway</html>", std::nullopt},
        {R"({"error":{"code":"c","message":""}})", ""},
    };
    for (const auto& [body, text] : cases) {
        EXPECT_EQ(SecretaryEnvelope::errorText(body), text) << body.toStdString();
    }
}

TEST(SecretaryRecordsTest, TheEnvelopeDecodesItsDataBeforeItLooksAtTheError)
{
    auto text = [](const QJsonValue& value) -> Result<QString, RestError> {
        if (!value.isString()) {
            return makeError(RestError::decodingError("not text"));
        }
        return value.toString();
    };
    using K = SecretaryError::Kind;
    // Returns K::failure as a marker for success as well, so a row expecting another kind also
    // fails if the payload was read without an error.
    auto kindOf = [&](const QByteArray& body) {
        const auto envelope = SecretaryEnvelope::read(body);
        if (!envelope) {
            return envelope.error().kind();
        }
        const auto value = envelope->payload<QString>(text);
        return value ? K::failure : value.error().kind();
    };
    // The data has the wrong type and the error is well formed. The result is decoding, which
    // shows that the data is examined first.
    EXPECT_EQ(kindOf(R"({"data":1,"error":{"code":"c","message":"m"}})"), K::decoding);
    // Here the data is fine, but the error lacks its message, so the envelope as a whole is
    // unreadable.
    EXPECT_EQ(kindOf(R"({"data":"x","error":{"code":"c"}})"), K::decoding);
    EXPECT_EQ(kindOf(R"({"data":null})"), K::cannotParseResponse);
    EXPECT_EQ(kindOf(R"({})"), K::cannotParseResponse);
    EXPECT_EQ(kindOf("not json"), K::decoding);
    const auto both =
        SecretaryEnvelope::read(R"({"data":"x","error":{"code":"c","message":"m"}})")->payload<QString>(text);
    ASSERT_FALSE(both);
    // When both members decode, the error wins and the data is discarded.
    EXPECT_EQ(both.error().code(), "c");
    // An explicit null counts as no error, so the data is returned.
    EXPECT_EQ(*SecretaryEnvelope::read(R"({"data":"x","error":null})")->payload<QString>(text), "x");
}
