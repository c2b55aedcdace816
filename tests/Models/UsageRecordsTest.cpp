/*
 * Checks how usage replies are decoded, from the outer envelope down to summaries, sessions and
 * daily points. The envelope picks out the data member and hands it to a decoder passed in by the
 * caller, so the helpers here pair it with the summary decoder or with a list decoder built on the
 * point decoder. A decoder reports failure as an empty optional, and a failure inside the payload
 * fails the envelope too. The tests therefore assert that a value is present before they read its
 * fields.
 */
#include "Models/API/APIResponse.h"
#include "Models/Usage/UsageDailyPoint.h"
#include "Models/Usage/UsageSession.h"
#include "Models/Usage/UsageSummary.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Keeps an array root as an array, so the bare list case really reaches the decoder as a list.
// Text that does not parse becomes an empty object.
QJsonValue usageJson(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

auto summaryEnvelope(const QByteArray& json)
{
    return APIResponse<UsageSummary>::decode(usageJson(json), &UsageSummary::decode);
}

// Two decoders are nested here: the lambda turns the data member into a list and applies the point
// decoder to its elements.
auto dailyEnvelope(const QByteArray& json)
{
    return APIResponse<QList<UsageDailyPoint>>::decode(usageJson(json), [](const QJsonValue& value) {
        return decodeJsonList<UsageDailyPoint>(value, &UsageDailyPoint::decode);
    });
}

TEST(APIResponseTest, TakesDataAndIgnoresEveryOtherMember)
{
    const auto withNullError = summaryEnvelope(R"({"data":{"words_used":5,"words_limit":10},"error":null})");
    // An error object next to usable data does not make the reply a failure, and the order of
    // members has no influence.
    const auto withErrorObject =
        summaryEnvelope(R"({"error":{"code":1},"page":2,"data":{"words_used":5,"words_limit":10}})");
    ASSERT_TRUE(withNullError.has_value());
    ASSERT_TRUE(withErrorObject.has_value());
    EXPECT_EQ(withNullError->data.words_used, 5);
    EXPECT_EQ(withErrorObject->data.words_limit, 10);
}

TEST(APIResponseTest, FailsWithoutUsableData)
{
    // An absent data member and a null one both fail, for a single object as well as for a list.
    EXPECT_FALSE(summaryEnvelope(R"({"error":"nope"})").has_value());
    EXPECT_FALSE(summaryEnvelope(R"({"data":null})").has_value());
    EXPECT_FALSE(dailyEnvelope(R"({"data":null})").has_value());
    // A bare payload is no envelope.
    EXPECT_FALSE(summaryEnvelope(R"({"words_used":5,"words_limit":10})").has_value());
    EXPECT_FALSE(dailyEnvelope(R"([])").has_value());
}

TEST(UsageSummaryTest, DaysUntilResetIsOptionalAndTheLimitKeepsItsSign)
{
    // A missing days_until_reset and an explicit null both read as "no value", while a negative
    // limit must come through unchanged instead of being clamped to zero.
    const auto absent = UsageSummary::decode(usageJson(R"({"words_used":1,"words_limit":-1})"));
    const auto null =
        UsageSummary::decode(usageJson(R"({"words_used":1,"words_limit":2,"days_until_reset":null})"));
    const auto present =
        UsageSummary::decode(usageJson(R"({"words_used":1,"words_limit":2,"days_until_reset":9})"));
    ASSERT_TRUE(absent && null && present);
    EXPECT_EQ(absent->words_limit, -1);
    EXPECT_FALSE(absent->days_until_reset.has_value());
    EXPECT_FALSE(null->days_until_reset.has_value());
    EXPECT_EQ(present->days_until_reset, 9);
    // Word counts are strict: neither a number in quotes nor a fraction is accepted.
    EXPECT_FALSE(UsageSummary::decode(usageJson(R"({"words_used":"1","words_limit":2})")).has_value());
    EXPECT_FALSE(UsageSummary::decode(usageJson(R"({"words_used":1.5,"words_limit":2})")).has_value());
}

// One row of the table below. The pointers refer to string literals, which live as long as the
// program, so rows can be copied freely.
struct SessionCase
{
    const char* name;
    const char* json;
    bool decodes;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of SessionCase. Without it a failing case would be listed as raw bytes.
void PrintTo(const SessionCase& session, std::ostream* out)
{
    *out << session.name;
}

class UsageSessionDecoding : public ::testing::TestWithParam<SessionCase>
{};

TEST_P(UsageSessionDecoding, AcceptsOnlyWellFormedSessions)
{
    EXPECT_EQ(UsageSession::decode(usageJson(GetParam().json)).has_value(), GetParam().decodes)
        << GetParam().name;
}

// Language may be absent and unknown keys are ignored, but the other four members are required and
// typed. Minutes given as text fail here because "lots" is not a number; numeric text is covered
// by the next test. The created_at value "t" passes, so the timestamp is not checked as a date.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageSessionDecoding,
    ::testing::Values(
        SessionCase{
            "complete",
            R"({"id":"a","created_at":"t","duration_seconds":3,"minutes_consumed":0.5,"language":"ru"})",
            true},
        SessionCase{"no language", R"({"id":"a","created_at":"t","duration_seconds":3,"minutes_consumed":1})",
                    true},
        SessionCase{"extra keys",
                    R"({"id":"a","created_at":"t","duration_seconds":3,"minutes_consumed":1,"x":[1]})", true},
        SessionCase{"numeric id", R"({"id":7,"created_at":"t","duration_seconds":3,"minutes_consumed":1})",
                    false},
        SessionCase{"minutes missing", R"({"id":"a","created_at":"t","duration_seconds":3})", false},
        SessionCase{"minutes null",
                    R"({"id":"a","created_at":"t","duration_seconds":3,"minutes_consumed":null})", false},
        SessionCase{"minutes text",
                    R"({"id":"a","created_at":"t","duration_seconds":3,"minutes_consumed":"lots"})", false},
        SessionCase{"no created_at", R"({"id":"a","duration_seconds":3,"minutes_consumed":1})", false}));

TEST(UsageSessionTest, NumericStringMinutesEqualTheNumber)
{
    const auto text = UsageSession::decode(usageJson(
        R"({"id":"a","created_at":"2025-03-01T10:00:00Z","duration_seconds":3,"minutes_consumed":"12.5"})"));
    const auto number = UsageSession::decode(usageJson(
        R"({"id":"a","created_at":"2025-03-01T10:00:00Z","duration_seconds":3,"minutes_consumed":12.5})"));
    ASSERT_TRUE(text && number);
    // 12.5 has an exact binary form, so a plain equality is enough for both spellings.
    EXPECT_EQ(text->minutes_consumed, 12.5);
    EXPECT_EQ(number->minutes_consumed, 12.5);
    EXPECT_EQ(text->created_at, QLatin1String("2025-03-01T10:00:00Z"));
    EXPECT_FALSE(text->language.has_value());
}

TEST(UsageDailyPointTest, OneBadPointFailsTheWholeMonth)
{
    const auto good = dailyEnvelope(R"({"data":[
        {"day":"2025-03-01","words_used":10,"sessions_count":2,"duration_seconds":30,"activity_level":1,"x":0},
        {"day":"2025-03-02","words_used":0,"sessions_count":0,"duration_seconds":0,"activity_level":0}]})");
    ASSERT_TRUE(good.has_value());
    ASSERT_EQ(good->data.size(), 2);
    EXPECT_EQ(good->data[0].day, QLatin1String("2025-03-01"));
    EXPECT_EQ(good->data[0].duration_seconds, 30);

    // An empty list is valid data, unlike the null list that the envelope refuses.
    const auto empty = dailyEnvelope(R"({"data":[]})");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->data.isEmpty());

    // Removes one required member per round, so a failure names the member that was not enforced.
    for (const char* missing :
         {"day", "words_used", "sessions_count", "duration_seconds", "activity_level"}) {
        QJsonObject point{{"day", "2025-03-01"},
                          {"words_used", 1},
                          {"sessions_count", 1},
                          {"duration_seconds", 1},
                          {"activity_level", 1}};
        point.remove(QLatin1String(missing));
        // The intact point comes first in the list: decoding has to fail after a success, and
        // neither skipping the bad point nor returning a shortened list would pass.
        const QJsonObject complete{{"day", "2025-03-02"},
                                   {"words_used", 1},
                                   {"sessions_count", 1},
                                   {"duration_seconds", 1},
                                   {"activity_level", 1}};
        const QJsonObject reply{{"data", QJsonArray{complete, point}}};
        EXPECT_FALSE(APIResponse<QList<UsageDailyPoint>>::decode(reply,
                                                                 [](const QJsonValue& value) {
                                                                     return decodeJsonList<UsageDailyPoint>(
                                                                         value, &UsageDailyPoint::decode);
                                                                 })
                         .has_value())
            << missing;
    }
}

} // namespace
