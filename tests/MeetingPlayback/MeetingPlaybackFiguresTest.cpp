#include "Features/MeetingPlayback/MeetingPlaybackFigures.h"

#include <gtest/gtest.h>

namespace {

Meeting turns(const QList<std::pair<qint64, qint64>>& spans)
{
    Meeting meeting;
    for (const auto& [start, end] : spans) {
        meeting.segments.append(SpeakerSegment{QStringLiteral("АБ"), start, end, QString()});
    }
    return meeting;
}

TEST(MeetingPlaybackFiguresTest, MarkersNeedWidthAndDistanceUnlessTheTurnIsCurrent)
{
    struct Case
    {
        QList<std::pair<qint64, qint64>> spans;
        std::optional<int> current;
        QList<int> pinned;
    };
    const QList<Case> cases = {
        {{{0, 40}, {55, 100}}, std::nullopt, {0, 1}},
        {{{0, 40}, {54, 100}}, std::nullopt, {0}},
        {{{0, 32}}, std::nullopt, {0}},
        {{{0, 31}}, std::nullopt, {}},
        {{{0, 31}}, 0, {0}},
        // The current turn is pinned close to the previous marker, and the next wide turn must keep
        // its distance from the current one.
        {{{0, 40}, {20, 21}, {60, 120}, {80, 140}}, 1, {0, 1, 3}},
        {{{50, 10}}, std::nullopt, {}},
        {{{50, 10}}, 0, {0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MeetingPlaybackFigures::pinnedIndices(turns(c.spans), 1000, c.current, 3.2, 5.5), c.pinned)
            << c.spans.size() << " " << c.current.value_or(-1);
    }
}

TEST(MeetingPlaybackFiguresTest, TickStepsGrowWithTheLength)
{
    struct Case
    {
        double length;
        QList<qint64> ticks;
    };
    const QList<Case> cases = {
        {900, {0, 120, 240, 360, 480, 600, 720, 840}},
        {901, {0, 300, 600, 900}},
        {1800, {0, 300, 600, 900, 1200, 1500, 1800}},
        {3600, {0, 600, 1200, 1800, 2400, 3000, 3600}},
        {3601, {0, 1200, 2400, 3600}},
        {1, {0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MeetingPlaybackFigures::tickValues(c.length), c.ticks) << c.length;
    }
}

TEST(MeetingPlaybackFiguresTest, TextsOfSpeedAndTime)
{
    EXPECT_EQ(MeetingPlaybackFigures::speedLabel(1), QStringLiteral("1×"));
    EXPECT_EQ(MeetingPlaybackFigures::speedLabel(1.5), QStringLiteral("1.5×"));
    EXPECT_EQ(MeetingPlaybackFigures::speedLabel(2), QStringLiteral("2×"));
    EXPECT_EQ(MeetingPlaybackFigures::timeLabel(65.9, 3600), QStringLiteral("01:05 / 1:00:00"));
    EXPECT_EQ(MeetingPlaybackFigures::length(0, 0), 1.0);
    EXPECT_EQ(MeetingPlaybackFigures::length(61, 90), 90.0);
}

TEST(MeetingPlaybackFiguresTest, CurrentTurnAndChapter)
{
    Meeting meeting = turns({{0, 10}, {10, 20}, {25, 30}});
    struct Case
    {
        double time;
        std::optional<int> segment;
    };
    for (const Case& c :
         {Case{0, 0}, Case{9.9, 0}, Case{10, 1}, Case{22, std::nullopt}, Case{30, std::nullopt}}) {
        EXPECT_EQ(MeetingPlaybackFigures::segmentIndex(meeting, c.time), c.segment) << c.time;
    }
    EXPECT_FALSE(meeting.chapter(5));
    meeting.chapters = {MeetingChapter{10, QStringLiteral("Начало")},
                        MeetingChapter{40, QStringLiteral("Итоги")}};
    EXPECT_EQ(meeting.chapter(2)->title, QStringLiteral("Начало"));
    EXPECT_EQ(meeting.chapter(40)->title, QStringLiteral("Итоги"));
}

} // namespace
