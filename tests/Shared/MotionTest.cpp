/*
 * Checks the timing rules behind the motion styles as pure numbers, without widgets or an event
 * loop. Curves are sampled through valueAt, which takes a fraction of the duration from 0 to 1,
 * and the samples are compared with known peaks, end points or the damped spring formula. The
 * other tests cover entrance constants, stagger delays, the pulse cycle counted from the start of
 * 2001, and the reading of the desktop's animation setting.
 */
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSEntranceSpec.h"
#include "Shared/Styles/DSPulseClock.h"
#include "Shared/Styles/DSReduceMotion.h"
#include "Shared/Styles/DSStagger.h"
#include "Shared/Styles/DSTransition.h"

#include <QDBusVariant>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Scans the curve in steps of 0.001 and keeps the highest sample. The peak must be about 1.25 %
// past the target, near 58 % of the time, and the curve must still end on the target.
TEST(DSAnimation, OvershootPassesItsTargetAndSettles)
{
    const DSAnimation overshoot = DSAnimation::dsOvershoot();
    double peak = 0;
    double peakAt = 0;
    for (int i = 0; i <= 1000; ++i) {
        const double t = i / 1000.0;
        const double value = overshoot.valueAt(t);
        // The strict comparison keeps the earliest time at which the highest value occurs.
        if (value > peak) {
            peak = value;
            peakAt = t;
        }
    }
    EXPECT_NEAR(peak, 1.0125, 0.002);
    EXPECT_NEAR(peakAt, 0.58, 0.04);
    EXPECT_NEAR(overshoot.valueAt(1.0), 1.0, 1e-6);
}

TEST(DSAnimation, OtherCurvesNeverPassTheirTarget)
{
    for (const DSAnimation& a : {DSAnimation::dsStandard(), DSAnimation::dsSnappy(), DSAnimation::dsEase(),
                                 DSAnimation::dsCountUp()}) {
        for (int i = 0; i <= 100; ++i) {
            // The 1e-9 leaves room for floating-point error, not for a visible overshoot.
            EXPECT_LE(a.valueAt(i / 100.0), 1.0 + 1e-9);
        }
    }
}

TEST(DSAnimation, TokenDurations)
{
    EXPECT_EQ(DSAnimation::dsStandard().durationMs(), 550);
    EXPECT_EQ(DSAnimation::dsSnappy().durationMs(), 320);
    EXPECT_EQ(DSAnimation::dsOvershoot().durationMs(), 450);
    EXPECT_EQ(DSAnimation::dsEase().durationMs(), 500);
    EXPECT_EQ(DSAnimation::dsCountUp().durationMs(), 1050);
    EXPECT_EQ(DSAnimation::dsHover().durationMs(), 180);
    EXPECT_EQ(DSAnimation::dsToggle().durationMs(), 220);
    // dsEase is the CSS ease curve: half way through time it is about 80 % of the way.
    EXPECT_NEAR(DSAnimation::dsEase().valueAt(0.5), 0.8024, 0.01);
}

// The spring with default arguments has to start at 0, go past 1 and still finish on 1.
TEST(DSAnimation, SpringSettlesAtItsTarget)
{
    const DSAnimation spring = DSAnimation::spring();
    EXPECT_NEAR(spring.valueAt(0), 0, 1e-9);
    EXPECT_NEAR(spring.valueAt(1), 1, 1e-9);
    double peak = 0;
    for (int i = 0; i <= 100; ++i) {
        peak = std::max(peak, spring.valueAt(i / 100.0));
    }
    EXPECT_GT(peak, 1.0);
}

// A spring's inputs, with the highest value it should reach, where 1 is the target. For response
// 0.3 and damping 0.8 the overshoot is exp(-0.8*pi/0.6), about 0.0152, hence a peak of 1.0152.
struct SpringCase
{
    double response;
    double dampingFraction;
    double peak;
};

class DSSpringResponse : public ::testing::TestWithParam<SpringCase>
{};

// The overshoot of a damped spring is exp(-zeta*pi/sqrt(1-zeta^2)), reached half a damped period
// after the release.
TEST_P(DSSpringResponse, OvershootsAndPeaksLikeADampedSpring)
{
    const SpringCase c = GetParam();
    const DSAnimation spring = DSAnimation::spring(c.response, c.dampingFraction);
    EXPECT_NEAR(spring.valueAt(0), 0, 1e-6);
    EXPECT_NEAR(spring.valueAt(1), 1, 1e-6);
    double peak = 0;
    double peakAt = 0;
    for (int i = 0; i <= 2000; ++i) {
        const double value = spring.valueAt(i / 2000.0);
        if (value > peak) {
            peak = value;
            peakAt = i / 2000.0;
        }
    }
    EXPECT_NEAR(peak, c.peak, 0.004);
    // At damping 1.0 the square root below is zero and the damped period infinite; such a spring
    // has no overshoot peak to time, so the check is skipped.
    if (c.dampingFraction < 1.0) {
        // Response is the undamped period in seconds. With 0.3 and damping 0.8 the damped period
        // is 0.3 / 0.6 = 0.5 s, which puts the peak at 0.25 s.
        const double omega = 2 * std::numbers::pi / c.response;
        const double dampedPeriod =
            2 * std::numbers::pi / (omega * std::sqrt(1 - c.dampingFraction * c.dampingFraction));
        // peakAt is a fraction of the run, so multiplying by the duration turns it into seconds
        // before the comparison.
        EXPECT_NEAR(peakAt * spring.duration, dampedPeriod / 2, 0.01);
    }
    // The run must be longer than one response, yet stay below four: for 0.3 that is between 0.3
    // and 1.2 s.
    EXPECT_GT(spring.duration, c.response);
    EXPECT_LT(spring.duration, 4 * c.response);
}

INSTANTIATE_TEST_SUITE_P(Table, DSSpringResponse,
                         ::testing::Values(SpringCase{0.3, 0.8, 1.0152}, SpringCase{0.22, 0.55, 1.1263},
                                           SpringCase{0.35, 0.82, 1.0111}, SpringCase{0.3, 1.0, 1.0}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(DSEntrance, KindsTable)
{
    EXPECT_EQ(DSEntranceSpec::of(DSEntrance::rise).hiddenOffsetY, 14);
    EXPECT_EQ(DSEntranceSpec::of(DSEntrance::fade).hiddenOffsetY, 0);
    EXPECT_EQ(DSEntranceSpec::of(DSEntrance::fade).hiddenScale, 1);
    EXPECT_EQ(DSEntranceSpec::of(DSEntrance::pop).hiddenScale, 0.55);
    EXPECT_EQ(DSEntranceSpec::of(DSEntrance::sheet).hiddenScale, 0.97);
    EXPECT_EQ(DSEntranceSpec::of(DSEntrance::cell).hiddenScale, 0.2);
    // The number passed is in seconds while durationMs reports milliseconds, so 0.3 comes back as
    // 300.
    EXPECT_EQ(DSEntranceSpec::animation(DSEntrance::rise, 0.3).durationMs(), 300);
    EXPECT_EQ(DSTransition::dsMenu().offsetY, DSTransition::dsSheet().offsetY);
    EXPECT_EQ(DSTransition::dsSheet().scale, 0.97);
}

TEST(DSStagger, BasePlusStepTimesIndex)
{
    const DSStagger stagger{0.2, 0.05};
    // Index 0 gets the bare base delay; index 3 gets 0.2 + 3 * 0.05 = 0.35.
    EXPECT_DOUBLE_EQ(stagger(0), 0.2);
    EXPECT_NEAR(stagger(3), 0.35, 1e-12);
}

TEST(DSPulseClock, CycleFollowsTheClockFrom2001)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_NEAR(DSPulseClock::weight(reference, 1.2, 0), 0, 1e-9);
    // 600 ms is half of the 1.2 s cycle, where the weight peaks at 1; at that weight opacity is
    // 0.45 and scale 0.8.
    EXPECT_NEAR(DSPulseClock::weight(reference.addMSecs(600), 1.2, 0), 1, 1e-9);
    // Phase 0.5 puts a pulse half a cycle away.
    EXPECT_NEAR(DSPulseClock::weight(reference, 1.2, 0.5), 1, 1e-9);
    EXPECT_NEAR(DSPulseClock::opacity(1), 0.45, 1e-12);
    EXPECT_NEAR(DSPulseClock::scale(1), 0.8, 1e-12);
    // 9000 days are 777,600,000 s, exactly 648,000,000 cycles of 1.2 s, so the extra 600 ms lands
    // on a peak again. The tolerance is wider because a double this large has fewer digits left
    // for the fraction.
    const QDateTime later = reference.addDays(9000).addMSecs(600);
    EXPECT_NEAR(DSPulseClock::weight(later, 1.2, 0), 1, 1e-6);
}

TEST(DSPulseClock, PresentMomentCountsFrom2001LikeTheDateOfNow)
{
    // The clock can't be frozen here, so nowSeconds is bracketed by two readings converted with
    // referenceSeconds. A different epoch or a time zone offset would push it outside them.
    const double before = DSPulseClock::referenceSeconds(QDateTime::currentDateTimeUtc());
    const double now = DSPulseClock::nowSeconds();
    const double after = DSPulseClock::referenceSeconds(QDateTime::currentDateTimeUtc());
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

TEST(DSReduceMotion, PortalValueMapsToReducedMotion)
{
    // The meaning is inverted: animations disabled gives reduced motion true.
    EXPECT_EQ(DSReduceMotion::fromEnableAnimations(QVariant(false)), std::optional<bool>(true));
    EXPECT_EQ(DSReduceMotion::fromEnableAnimations(QVariant(true)), std::optional<bool>(false));
    // The value sits inside two nested D-Bus variants, so unwrapping a single layer would not
    // reach the bool.
    const QVariant wrapped =
        QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(false)))));
    EXPECT_EQ(DSReduceMotion::fromEnableAnimations(wrapped), std::optional<bool>(true));
    // A value that isn't a bool yields nullopt, which stays distinct from a definite "not
    // reduced".
    EXPECT_EQ(DSReduceMotion::fromEnableAnimations(QVariant(QStringLiteral("x"))), std::nullopt);
}

} // namespace
