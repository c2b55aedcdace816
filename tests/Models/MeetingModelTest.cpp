/*
 * Pins down the value rules of the meeting models: what counts as shared, busy or detailed, how
 * people and chapters are looked up, and which values compare equal. Tests that need a meeting
 * take a fresh copy of one fixed value and change just the fields in question, so a difference in
 * the result comes from that change. The edge cases are mostly about presence against emptiness,
 * list order and Unicode form.
 */
#include "Core/Base/UtcZone.h"
#include "Models/Meetings/ChatMessage.h"
#include "Models/Meetings/Meeting.h"
#include "Models/Meetings/MeetingPlayback.h"

#include <QHash>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// The start is a fixed instant in UTC rather than the current time, so two calls give equal
// meetings; the equality tests below depend on that.
Meeting meeting()
{
    Meeting value;
    value.id = QStringLiteral("m-1");
    value.title = QStringLiteral("Планёрка");
    value.startedAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, utcZone());
    return value;
}

} // namespace

TEST(MeetingModelTest, SharedMeansSharedByIsPresentEvenWhenEmpty)
{
    Meeting value = meeting();
    EXPECT_FALSE(value.isShared());
    // A null string still fills the field, so presence decides and not the text.
    value.sharedBy = QString();
    EXPECT_TRUE(value.isShared());
}

TEST(MeetingModelTest, BusyWhileAnyOfTheThreeFlagsIsSet)
{
    // Counts through all eight combinations, one bit per flag: 5 sets processing and report
    // generation, and 0 alone must give "not busy".
    for (int flags = 0; flags < 8; ++flags) {
        Meeting value = meeting();
        value.isProcessing = flags & 1;
        value.isTranscribing = flags & 2;
        value.isGeneratingReport = flags & 4;
        EXPECT_EQ(value.isBusy(), flags != 0) << flags;
    }
}

TEST(MeetingModelTest, PersonFindsTheFirstParticipantByInitialsNeverByName)
{
    Meeting value = meeting();
    value.participants = {{QStringLiteral("АБ"), QStringLiteral("Анна"), 1},
                          {QStringLiteral("АБ"), QStringLiteral("Алексей"), 2},
                          {QStringLiteral("Вы"), QStringLiteral("Вы"), 3}};
    EXPECT_EQ(value.person(QStringLiteral("АБ"))->name, QStringLiteral("Анна"));
    // This name does belong to a participant, so a lookup that also matched names would find him.
    EXPECT_FALSE(value.person(QStringLiteral("Алексей")).has_value());
}

TEST(MeetingModelTest, ChapterAtATimeIsTheLastBegunByThenInListOrder)
{
    Meeting value = meeting();
    EXPECT_FALSE(value.chapter(0));
    // The start times are out of order on purpose. At 120 both the chapter at 120 and the one at
    // 90 have begun, and the later list entry, 90, wins. Times before the first start, and NaN,
    // fall back to the first chapter.
    value.chapters = {
        MeetingChapter{10, QStringLiteral("Вступление")}, MeetingChapter{60, QStringLiteral("Бюджет")},
        MeetingChapter{60, QStringLiteral("Бюджет, продолжение")},
        MeetingChapter{120, QStringLiteral("Итоги")}, MeetingChapter{90, QStringLiteral("Назад")}};
    struct Case
    {
        double at;
        const char* title;
    };
    for (const Case& c :
         {Case{0, "Вступление"}, Case{9.99, "Вступление"}, Case{10, "Вступление"}, Case{59.9, "Вступление"},
          Case{60, "Бюджет, продолжение"}, Case{89, "Бюджет, продолжение"}, Case{90, "Назад"},
          Case{119, "Назад"}, Case{120, "Назад"}, Case{1e9, "Назад"}, Case{-5, "Вступление"},
          Case{std::nan(""), "Вступление"}}) {
        const auto found = value.chapter(c.at);
        ASSERT_TRUE(found) << c.at;
        EXPECT_EQ(found->title, QString::fromUtf8(c.title)) << c.at;
    }
}

TEST(MeetingModelTest, ReportIsDetailedWithSummaryPointsOrProtocolItemsOnly)
{
    MeetingReport report;
    report.overview = QStringLiteral("Итоги");
    report.decisions = {QStringLiteral("Да")};
    report.keyPoints = {QStringLiteral("Главное")};
    EXPECT_FALSE(report.isDetailed());
    report.summaryPoints = {{QStringLiteral("Пункт"), std::nullopt}};
    EXPECT_TRUE(report.isDetailed());
    // Emptied again so that the protocol item alone has to make the report detailed.
    report.summaryPoints.clear();
    report.protocolItems = {MeetingProtocolItem{QStringLiteral("Пункт"), 5, {}, {}, {}, {}}};
    EXPECT_TRUE(report.isDetailed());
}

TEST(MeetingModelTest, TextsCompareUnderCanonicalEquivalenceButNotCase)
{
    const QString composed = QStringLiteral("\u0439");         // й
    const QString decomposed = QStringLiteral("\u0438\u0306"); // и + combining breve
    const MeetingPerson a{composed, QStringLiteral("Имя"), 1};
    const MeetingPerson b{decomposed, QStringLiteral("Имя"), 1};
    EXPECT_EQ(a, b);
    // Values that compare equal must hash equally, or a QHash would miss one spelling of the same
    // key.
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, (MeetingPerson{composed, QStringLiteral("имя"), 1}));

    // The same equivalence has to carry through to whole meetings and to the lookup by initials.
    Meeting withComposed = meeting();
    withComposed.participants = {a};
    Meeting withDecomposed = meeting();
    withDecomposed.participants = {b};
    EXPECT_EQ(withComposed, withDecomposed);
    EXPECT_TRUE(withDecomposed.person(composed).has_value());
}

TEST(MeetingModelTest, MeetingsThatDifferOnlyByAFractionOfASecondAreUnequal)
{
    Meeting later = meeting();
    later.startedAt = later.startedAt.addMSecs(1);
    EXPECT_NE(meeting(), later);
}

TEST(MeetingModelTest, EveryChatMessageIsItsOwnMessage)
{
    const ChatMessage first(ChatMessage::Role::user, QStringLiteral("Что решили?"));
    const ChatMessage second(ChatMessage::Role::user, QStringLiteral("Что решили?"));
    EXPECT_NE(first, second);
    // Rules out an equality that is simply false for any pair.
    EXPECT_EQ(first, first);
}

TEST(MeetingModelTest, AnEmptyPlaybackHasNoMedia)
{
    const MeetingPlayback playback;
    EXPECT_TRUE(playback.audio.isEmpty());
    EXPECT_TRUE(playback.videos.isEmpty());
}
