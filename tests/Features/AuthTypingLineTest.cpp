/*
 * Checks the line that types a phrase, holds it and deletes it, all as a function of the clock.
 * The static functions are tested on their own first: a date gives a tick, a tick gives a phase
 * within a 70-tick cycle, and a phase gives the number of visible characters. The widget tests
 * then inject a clock that returns a chosen tick and call refresh() or show(), so no test waits
 * for real time to pass.
 */
#include "Features/Auth/AuthTypingLine.h"

#include <QImage>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QDateTime kReference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());

// Undoes tickAt() for whole ticks: with the 80 ms step, tick 26 is 2080 ms after the reference
// date.
QDateTime atTick(qint64 tick)
{
    return kReference.addMSecs(tick * AuthTypingLine::kTickMs);
}

struct CountCase
{
    int length;
    int phase;
    int visible;
};

class TypingCount : public ::testing::TestWithParam<CountCase>
{};

TEST_P(TypingCount, TypesHoldsAndDeletesTwiceAsFast)
{
    const CountCase& c = GetParam();
    EXPECT_EQ(AuthTypingLine::count(c.phase, c.length), c.visible)
        << "N " << c.length << " phase " << c.phase;
}

// While typing, the count is phase - 11, capped at the length: phase 25 gives 14 and phase 26
// gives 15. The whole text stands until phase 55, then two characters go per tick: 15 - 2 * 7 = 1
// at phase 62, and 0 from 63 on. Length 50 has reached only 54 - 11 = 43 when typing ends, and
// jumps to 50 at phase 55.
INSTANTIATE_TEST_SUITE_P(
    Phrases, TypingCount,
    ::testing::Values(CountCase{15, 0, 0}, CountCase{15, 11, 0}, CountCase{15, 12, 1}, CountCase{15, 25, 14},
                      CountCase{15, 26, 15}, CountCase{15, 54, 15}, CountCase{15, 55, 15},
                      CountCase{15, 56, 13}, CountCase{15, 62, 1}, CountCase{15, 63, 0}, CountCase{15, 69, 0},
                      // A translation of another length.
                      CountCase{5, 16, 5}, CountCase{5, 55, 5}, CountCase{5, 57, 1}, CountCase{5, 58, 0},
                      // Longer than the typing window: never in full until the deletion starts.
                      CountCase{50, 54, 43}, CountCase{50, 55, 50}, CountCase{50, 56, 48}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores here, and each name must be
        // unique; length and phase together are.
        return "length" + std::to_string(info.param.length) + "phase" + std::to_string(info.param.phase);
    });

TEST(AuthTypingLine, PhraseIsFifteenUserPerceivedCharacters)
{
    const QStringList text = AuthTypingLine::text();
    ASSERT_EQ(text.size(), 15);
    EXPECT_EQ(text.first(), QStringLiteral("K"));
    EXPECT_EQ(text.join(QString()), QStringLiteral("Kestro напишет."));
}

TEST(AuthTypingLine, TicksCountWholeStepsFromTheReferenceDate)
{
    EXPECT_EQ(AuthTypingLine::tickAt(kReference), 0);
    // A step counts only once it is complete, so 79 ms is still tick 0.
    EXPECT_EQ(AuthTypingLine::tickAt(kReference.addMSecs(79)), 0);
    EXPECT_EQ(AuthTypingLine::tickAt(kReference.addMSecs(80)), 1);
    EXPECT_EQ(AuthTypingLine::phaseOf(70), 0);
    EXPECT_EQ(AuthTypingLine::phaseOf(70 * 1000 + 26), 26);
}

TEST(AuthTypingLine, ShowsWhatTheClockSays)
{
    // A multiple of 70 starts a cycle, so the number added is the phase. The clock captures now by
    // reference, and refresh() reads each new value.
    QDateTime now = atTick(70 * 100'000 + 11);
    AuthTypingLine line(nullptr, [&] { return now; });

    line.refresh();
    EXPECT_EQ(line.visibleText(), QString());
    now = atTick(70 * 100'000 + 12);
    line.refresh();
    EXPECT_EQ(line.visibleText(), QStringLiteral("K"));
    now = atTick(70 * 100'000 + 26);
    line.refresh();
    EXPECT_EQ(line.visibleText(), QStringLiteral("Kestro напишет."));
    // One tick into the deletion two characters are gone, the full stop and the last letter.
    now = atTick(70 * 100'000 + 56);
    line.refresh();
    EXPECT_EQ(line.visibleText(), QStringLiteral("Kestro напише"));
    now = atTick(70 * 100'000 + 63);
    line.refresh();
    EXPECT_EQ(line.visibleText(), QString());
}

TEST(AuthTypingLine, CursorBlinksWithTheTickNotThePhase)
{
    QDateTime now;
    AuthTypingLine line(nullptr, [&] { return now; });
    // Tick 70 starts a cycle but lies in an "off" stretch of the blink (70 / 6 = 11).
    const std::vector<std::pair<qint64, bool>> ticks = {{0, true},  {5, true},  {6, false},  {11, false},
                                                        {12, true}, {17, true}, {70, false}, {72, true}};
    for (const auto& [tick, visible] : ticks) {
        now = atTick(tick);
        line.refresh();
        EXPECT_EQ(line.isCursorVisible(), visible) << "tick " << tick;
    }
}

TEST(AuthTypingLine, RunsOnlyWhileShownAndReadsTheClockWhenItAppears)
{
    // The clock stands at a phase with the whole phrase typed, and refresh() is not called, so the
    // text can only come from show().
    AuthTypingLine line(nullptr, [] { return atTick(26); });
    EXPECT_FALSE(line.isRunning());
    line.show();
    EXPECT_TRUE(line.isRunning());
    EXPECT_EQ(line.visibleText(), QStringLiteral("Kestro напишет."));
    line.hide();
    EXPECT_FALSE(line.isRunning());
}

TEST(AuthTypingLine, KeepsItsHeightWhateverIsTyped)
{
    QDateTime now = atTick(0);
    AuthTypingLine line(nullptr, [&] { return now; });
    line.setFont(QFont(line.font().family(), 10));
    line.refresh();
    const QSize empty = line.sizeHint();
    // Phase 30 shows the full phrase. The whole hint is compared, so the width must not follow the
    // typing either.
    now = atTick(30);
    line.refresh();
    EXPECT_EQ(line.sizeHint(), empty);
    EXPECT_GE(empty.height(), AuthTypingLine::kMinimumHeight);
}

} // namespace

// Before the first letter the cursor already stands the row's gap away from the leading edge, so
// it moves by one letter's width when the first letter appears.
TEST(AuthTypingLine, TheCursorKeepsTheGapWhileTheTextIsEmpty)
{
    // Phase 0, so no text; and 7,000,140 / 6 = 1,166,690 is even, so the cursor is on.
    const QDateTime start = atTick(70 * 100'002);
    AuthTypingLine line(nullptr, [&] { return start; });
    line.refresh();
    ASSERT_TRUE(line.visibleText().isEmpty());
    ASSERT_TRUE(line.isCursorVisible());
    line.resize(line.sizeHint());
    QImage image(line.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, so a pixel that nothing painted keeps
    // alpha 0.
    line.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

    const int middle = image.height() / 2;
    EXPECT_EQ(qAlpha(image.pixel(1, middle)), 0);
    EXPECT_GT(qAlpha(image.pixel(AuthTypingLine::kSpacing + 2, middle)), 200);
}
