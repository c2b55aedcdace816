/*
 * Checks the painted parts of the indicator in two ways: values worked out from a time or an
 * identifier are compared with numbers, and painted output is read back from a QImage or a
 * TextRecorder. Time goes in as plain seconds, so an animation can be tested at an exact phase
 * without waiting. Tests share no state, since each builds its own views and images. Pixel checks
 * allow a tolerance or use a threshold where blending and antialiasing make exact values
 * unreliable.
 */
#include "Features/Indicator/AppGlyph.h"
#include "Features/Indicator/BouncingDots.h"
#include "Features/Indicator/BrainBadge.h"
#include "Features/Indicator/IdleDots.h"
#include "Features/Indicator/LiveWave.h"
#include "Features/Indicator/MeetingTimer.h"
#include "Features/Indicator/Pill.h"
#include "Features/Indicator/PulseRing.h"
#include "Models/Indicator/IndicatorStyle.h"
#include "Shared/Styles/DSPulseClock.h"

#include "TextRecorder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTimeZone>

#include <algorithm>
#include <cstdlib>

namespace {

QDateTime referenceDate(double seconds)
{
    // Seconds count from the start of 2001 in UTC, negative ones falling before it. Rounding to
    // whole milliseconds absorbs the floating-point error of a large value such as 799999940.35.
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc())
        .addMSecs(qint64(std::llround(seconds * 1000)));
}

struct TimerCase
{
    // Seconds between the start and now; a negative value puts the start in the future.
    double elapsed;
    const char* text;
};

class MeetingTimerText : public ::testing::TestWithParam<TimerCase>
{};

} // namespace

TEST_P(MeetingTimerText, CountsMinutesWithoutHours)
{
    // The quarter second makes the start fall between whole seconds, so the text must depend on
    // the difference and not on either time alone.
    const double now = 800'000'000.25;
    const MeetingTimer timer(referenceDate(now - GetParam().elapsed));
    EXPECT_EQ(timer.text(now), QString::fromLatin1(GetParam().text));
}

// 59.9 reads 00:59 because part seconds are cut off, not rounded. Minutes run on past the hour:
// 3725 is 62 * 60 + 5, so 62:05, and 6000 needs three digits. A start 30 seconds ahead is held at
// 00:00.
INSTANTIATE_TEST_SUITE_P(Table, MeetingTimerText,
                         ::testing::Values(TimerCase{59.9, "00:59"}, TimerCase{60, "01:00"},
                                           TimerCase{222, "03:42"}, TimerCase{3599, "59:59"},
                                           TimerCase{3600, "60:00"}, TimerCase{3725, "62:05"},
                                           TimerCase{6000, "100:00"}, TimerCase{-30, "00:00"}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(MeetingTimerTest, NoStartReadsZeroAndTheDotBlinksOnTheWallClock)
{
    const MeetingTimer timer(std::nullopt);
    EXPECT_EQ(timer.text(123456.5), QStringLiteral("00:00"));
    EXPECT_EQ(MeetingTimer::dotOpacity(0.0), 1.0);
    // A blink lasts 1.2 seconds: fully lit for the first 0.6, then dimmed to 0.25, and lit again
    // at 1.2. The change is a hard step, so 0.59 still gives 1.0.
    EXPECT_EQ(MeetingTimer::dotOpacity(0.59), 1.0);
    EXPECT_EQ(MeetingTimer::dotOpacity(0.6), 0.25);
    EXPECT_EQ(MeetingTimer::dotOpacity(1.2), 1.0);
    EXPECT_EQ(MeetingTimer::size(), QSizeF(70, 30));
    // Ticks every half second from the moment the timer appeared.
    EXPECT_DOUBLE_EQ(MeetingTimer::tickTime(100.2, 100.2), 100.2);
    EXPECT_DOUBLE_EQ(MeetingTimer::tickTime(100.2, 100.69), 100.2);
    // 1.05 seconds have passed, which holds two whole half-second steps, so the tick is 100.2 +
    // 1.0. At 100.69 only 0.49 had passed and the first tick still held.
    EXPECT_DOUBLE_EQ(MeetingTimer::tickTime(100.2, 101.25), 101.2);
}

// The clock draws its digits where a repaint reaches its capsule, and only its shadow for a
// repaint beside it (the wave's frames next to it).
TEST(MeetingTimerTest, ARepaintBesideTheClockLeavesOutItsText)
{
    // 75 seconds before time 100, so the clock reads 01:15.
    const MeetingTimer timer(referenceDate(100 - 75));
    const QRectF frame(QPointF(20, 20), MeetingTimer::size());
    // The frame covers x 20 to 90. The second clip touches only part of it and still gets all five
    // characters; the third begins at x 100, clear of the capsule, and gets none. Each character
    // is recorded as a text of its own.
    const std::pair<QRect, QStringList> cases[] = {{QRect(0, 0, 200, 200), {"0", "1", ":", "1", "5"}},
                                                   {QRect(40, 30, 10, 10), {"0", "1", ":", "1", "5"}},
                                                   {QRect(100, 20, 30, 30), {}}};
    for (const auto& [clip, texts] : cases) {
        TextRecorder device;
        QPainter painter(&device);
        painter.setClipRect(clip);
        timer.paint(painter, frame, 100);
        painter.end();
        EXPECT_EQ(device.texts, texts) << clip.x();
    }
}

TEST(PulseRingTest, GrowsAndFadesOverItsCycle)
{
    // A thousand whole cycles of 1.4 seconds, so the phase is zero. Half a cycle later both values
    // are midway: 1.45 between 1.0 and 1.9, and 0.25 between 0.5 and 0.
    const double start = 1.4 * 1000;
    EXPECT_NEAR(PulseRing::scale(start), 1.0, 1e-9);
    EXPECT_NEAR(PulseRing::opacity(start), 0.5, 1e-9);
    EXPECT_NEAR(PulseRing::scale(start + 0.7), 1.45, 1e-9);
    EXPECT_NEAR(PulseRing::opacity(start + 0.7), 0.25, 1e-9);
    // Just short of the cycle's end, because at 1.4 the ring would start again at scale 1.0.
    EXPECT_NEAR(PulseRing::scale(start + 1.3999), 1.9, 1e-3);
    EXPECT_NEAR(PulseRing::opacity(start + 1.3999), 0.0, 1e-3);
}

TEST(PulseRingTest, TheCopiedRingIsTheRingStrokedAtItsStep)
{
    const QColor colour(120, 90, 250);
    const QRectF disc(20, 20, 30, 30);
    constexpr int kSteps = PulseRing::kSteps;
    const double step = PulseRing::kPeriod / kSteps;
    // The first and last steps are covered along with three between them, so the smallest and
    // largest rings are both compared.
    for (int index : {0, kSteps / 4, kSteps / 2, kSteps * 5 / 6, kSteps - 1}) {
        // Halfway through a step: the ring of the step's start is the one drawn.
        const double time = PulseRing::kPeriod * 1000 + (index + 0.5) * step;
        // The expected ring is worked out at the start of the step, half a step before the time
        // handed to paint.
        const double at = PulseRing::kPeriod * 1000 + index * step;
        QImage copied(70, 70, QImage::Format_ARGB32_Premultiplied);
        copied.fill(Qt::transparent);
        QImage stroked = copied;
        // Twice: the second comes from the picture the first drew.
        for (int pass = 0; pass < 2; ++pass) {
            // Cleared on each pass, so the comparison below sees the second pass alone and not two
            // translucent rings on top of each other.
            copied.fill(Qt::transparent);
            QPainter painter(&copied);
            painter.setRenderHint(QPainter::Antialiasing);
            PulseRing(colour).paint(painter, disc, time);
        }
        {
            QPainter painter(&stroked);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(disc.center());
            // Scaling the painter widens the 2-point pen along with the circle, so the expected
            // stroke thickens as the ring grows. The radius of 15 is half the disc's 30.
            painter.scale(PulseRing::scale(at), PulseRing::scale(at));
            painter.setOpacity(PulseRing::opacity(at));
            painter.setPen(QPen(colour, 2.0));
            painter.drawEllipse(QPointF(0, 0), 15, 15);
        }
        // Keeps the largest alpha difference over the whole image; 12 out of 255 leaves room for
        // antialiasing differences.
        int worst = 0;
        for (int y = 0; y < copied.height(); ++y) {
            for (int x = 0; x < copied.width(); ++x) {
                worst = std::max(
                    worst, std::abs(copied.pixelColor(x, y).alpha() - stroked.pixelColor(x, y).alpha()));
            }
        }
        EXPECT_LE(worst, 12) << "step " << index;
    }
}

TEST(BouncingDotsTest, HopsRunLeftToRight)
{
    // Dot 0 at phase 0.2: the top of its hop.
    const double time = 1.1 * 1000 + 0.2 * 1.1;
    const BouncingDots::Dot first = BouncingDots::dot(0, time);
    EXPECT_NEAR(first.opacity, 1.0, 1e-9);
    EXPECT_NEAR(first.lift, 3.0, 1e-9);
    const BouncingDots::Dot second = BouncingDots::dot(1, time);
    // The second dot trails the first and is part-way up. Opacity follows lift: 1.25 of 3 is about
    // 0.417, and 0.35 + 0.65 * 0.417 gives 0.62. The third dot still rests at 0.35 with no lift.
    EXPECT_NEAR(second.opacity, 0.62, 0.005);
    EXPECT_NEAR(second.lift, 1.25, 0.005);
    const BouncingDots::Dot third = BouncingDots::dot(2, time);
    EXPECT_NEAR(third.opacity, 0.35, 1e-9);
    EXPECT_NEAR(third.lift, 0.0, 1e-9);
    EXPECT_EQ(BouncingDots::size(), QSizeF(21, 5));
    EXPECT_EQ(IdleDots::size(), QSizeF(18, 4));
}

TEST(LiveWaveTest, FrozenWaveIsTheDimmedStillPicture)
{
    const QSizeF size(60, 30);
    const LiveWave frozen(0.0f, Qt::white, true);
    const QList<QRectF> early = frozen.canvas(10.0).bars(size);
    // Times far apart must give identical bars, which shows that a frozen wave ignores the clock.
    EXPECT_EQ(early, frozen.canvas(500.0).bars(size));
    // On a height of 30 the ratio 11/15 caps a bar at 22 points, the ceiling the loud test below
    // relies on.
    EXPECT_EQ(early, WaveCanvas(0.0f, 0.0).barWidth(3).barSpacing(3).maxHeightRatio(11.0 / 15).bars(size));

    QImage frozenImage(60, 30, QImage::Format_ARGB32_Premultiplied);
    frozenImage.fill(Qt::transparent);
    QImage liveImage = frozenImage;
    {
        QPainter painter(&frozenImage);
        frozen.paint(painter, QRectF(0, 0, 60, 30), 10.0);
    }
    {
        QPainter painter(&liveImage);
        LiveWave(0.0f, Qt::white).paint(painter, QRectF(0, 0, 60, 30), 0.0);
    }
    // The middle of the middle bar: white at 55 % against full white.
    EXPECT_NEAR(frozenImage.pixelColor(30, 15).alphaF(), 0.55, 0.02);
    EXPECT_NEAR(liveImage.pixelColor(30, 15).alphaF(), 1.0, 0.02);
}

TEST(LiveWaveTest, LoudMiddleBarReachesTheCeiling)
{
    const QSizeF size(60, 30);
    double tallest = 0;
    for (int i = 0; i < 400; ++i) {
        // Samples 20 seconds of animation in steps of 0.05, as the bar's height varies with time
        // and a single instant could miss its peak.
        const QList<QRectF> bars = LiveWave(1.0f, Qt::white).canvas(i * 0.05).bars(size);
        // Stops the test before bars[2] is read from a shorter list.
        ASSERT_EQ(bars.size(), 5);
        const double middle = bars[2].height();
        // With 3 as the lowest height and 22 as the ceiling, the floor at full level is 3 + 0.45 *
        // 19 = 11.55. The upper bound lets the bar overshoot the ceiling by 1.2, to 23.2.
        EXPECT_GE(middle, 3 + 0.45 * (22 - 3) - 1e-9);
        EXPECT_LE(middle, 22 + 1.2 + 1e-9);
        tallest = std::max(tallest, middle);
    }
    // The bounds alone would also pass for a bar stuck at 12, so the peak has to come near the
    // ceiling.
    EXPECT_GT(tallest, 21);
}

namespace {

struct BadgeCase
{
    std::optional<QString> brainID;
    BrainBadge::Mark mark;
    QColor background;
};

class BrainBadgeTable : public ::testing::TestWithParam<BadgeCase>
{};

} // namespace

TEST_P(BrainBadgeTable, MarkAndDiscFollowTheExactIdentifier)
{
    EXPECT_EQ(BrainBadge::mark(GetParam().brainID), GetParam().mark);
    EXPECT_EQ(BrainBadge::background(GetParam().brainID), GetParam().background);
    // The ring mark gets a smaller badge, 13 points against 16 for the other marks.
    EXPECT_EQ(BrainBadge(GetParam().brainID).size(),
              GetParam().mark == BrainBadge::Mark::Ring ? QSizeF(13, 13) : QSizeF(16, 16));
}

// Matching is case-sensitive: "Codex" is not "codex" and falls back to the burst and its colour,
// just as a missing identifier does.
INSTANTIATE_TEST_SUITE_P(
    Table, BrainBadgeTable,
    ::testing::Values(BadgeCase{QStringLiteral("codex"), BrainBadge::Mark::Ring, Qt::white},
                      BadgeCase{QStringLiteral("grok"), BrainBadge::Mark::Slash, IndicatorStyle::ink},
                      BadgeCase{QStringLiteral("claude"), BrainBadge::Mark::Burst,
                                QColor::fromRgbF(0.851f, 0.467f, 0.341f)},
                      BadgeCase{std::nullopt, BrainBadge::Mark::Burst,
                                QColor::fromRgbF(0.851f, 0.467f, 0.341f)},
                      BadgeCase{QStringLiteral("Codex"), BrainBadge::Mark::Burst,
                                QColor::fromRgbF(0.851f, 0.467f, 0.341f)}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(AppGlyphTest, SwitchedOffTheIconTurnsGreyAndAWideStrikeAppears)
{
    QImage wide(40, 10, QImage::Format_ARGB32);
    wide.fill(QColor(220, 40, 40));
    const QIcon icon(QPixmap::fromImage(wide));
    // A non-square icon is stretched to fill the square.
    const QImage on = AppGlyph::iconImage(icon, 18, 0.0);
    ASSERT_EQ(on.size(), QSize(18, 18));
    // Row 1 tells stretching from fitting: a 40 by 10 picture fitted into 18 by 18 would be about
    // 4 rows high in the middle and leave this pixel empty.
    EXPECT_EQ(on.pixelColor(9, 1), QColor(220, 40, 40));
    const QImage off = AppGlyph::iconImage(icon, 18, 1.0);
    const QColor grey = off.pixelColor(9, 9);
    EXPECT_EQ(grey.red(), grey.green());
    EXPECT_EQ(grey.green(), grey.blue());

    const auto render = [&icon](double disabled) {
        QImage image(30, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        AppGlyph(icon, disabled).paint(painter, QRectF(0, 0, 30, 30));
        painter.end();
        return image;
    };
    // Off: the white strike crosses the icon's corner from lower left to upper right.
    const QImage enabled = render(0.0);
    const QImage disabled = render(1.0);
    // Both sample points lie on the rising diagonal, where x + y is 30. Green tells the strike
    // from the icon: the red icon has only 40 of it, white has 255.
    EXPECT_LT(enabled.pixelColor(10, 20).green(), 100);
    EXPECT_GT(disabled.pixelColor(10, 20).green(), 200);
    EXPECT_GT(disabled.pixelColor(20, 10).green(), 200);
    // The icon itself is dimmed to 45 %.
    EXPECT_NEAR(disabled.pixelColor(8, 8).red(), qGray(220, 40, 40) * 0.45, 6);
}

namespace {

// How dark the pill's shadow is just below its halo, on white.
int shadowDarknessBelowHalo(const QColor& ring)
{
    QImage image(120, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const QRectF body(20, 20, 80, 30);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        Pill::paint(painter, body, ring, {});
    }
    // The body ends at y 50; the extra 1.5 steps past the halo's outer edge, so the halo's own
    // colour isn't measured as shadow.
    const int belowHalo = int(body.bottom() + Pill::kHalo + 1.5);
    // White reads 0, so a larger result means a darker shadow.
    return 255 - qGray(image.pixel(int(body.center().x()), belowHalo));
}

} // namespace

// The shadow belongs to the whole composite: a faint halo casts a faint shadow, an opaque one a
// full shadow.
TEST(PillTest, AFaintHaloCastsAFainterShadowThanAnOpaqueOne)
{
    QColor faint = IndicatorStyle::lavender;
    faint.setAlphaF(0.18);
    QColor opaque = IndicatorStyle::lavender;
    opaque.setAlphaF(1);

    const int underOpaque = shadowDarknessBelowHalo(opaque);
    const int underFaint = shadowDarknessBelowHalo(faint);

    // Requires a visible shadow first, so that the ratio below compares something real. An opaque
    // result of 30, for example, requires the faint one to be under 18.
    EXPECT_GT(underOpaque, 20);
    EXPECT_LT(underFaint, underOpaque * 3 / 5);
}
