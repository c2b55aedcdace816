/*
 * Checks a cartoon face from two sides. FaceRig::pose is called directly with an emotion, a clock
 * time, the time since the emotion began and a pointer, so its results can be compared with fixed
 * numbers. FaceRig::step is fed absolute times frame by frame, and the smoothed result is read
 * from its return value or from current(). Inputs replaces chance and the pointer with values the
 * test sets, which makes the blinks repeatable.
 */
#include "Features/AgentIsland/FaceRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

namespace {

// Random numbers from a list (then 0.5), the pointer where the test puts it.
struct Inputs
{
    // Taken from the front, so the order of the entries is the order in which the rig draws its
    // numbers.
    std::deque<double> randoms;
    QPointF pointer;

    // Both lambdas hold this, so the Inputs must outlive the rig and stay where it is; the tests
    // declare it first for that reason.
    FaceRig rig()
    {
        return FaceRig(
            [this] {
                if (randoms.empty())
                    return 0.5;
                const double r = randoms.front();
                randoms.pop_front();
                return r;
            },
            [this] { return pointer; });
    }
};

} // namespace

// One row of expected values for a pose at rest; rows are filled by position, so the field order
// matters.
struct EmotionCase
{
    const char* name;
    FaceEmotion emotion;
    double lSy;
    double rR;
    FaceRig::MouthKind mouth;
    FaceRig::Hand hand;
    double dots;
};

class FaceRigPoseTest : public ::testing::TestWithParam<EmotionCase>
{};

TEST_P(FaceRigPoseTest, EachEmotionHasItsOwnExpression)
{
    const EmotionCase& c = GetParam();
    // At t = 0 every periodic term is 0; at s = 0 the surprised overshoot is 1.15.
    const FaceRig::Pose pose = FaceRig::pose(c.emotion, 0, 0, {});
    EXPECT_NEAR(pose.L.sy, c.lSy, 1e-9);
    EXPECT_NEAR(pose.R.r, c.rR, 1e-9);
    EXPECT_EQ(pose.mouth.shape, c.mouth);
    EXPECT_EQ(pose.hand, c.hand);
    EXPECT_EQ(pose.dots, c.dots);
    EXPECT_EQ(pose.handOpacity, 0);
    EXPECT_EQ(pose.blink, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FaceRigPoseTest,
    ::testing::Values(
        EmotionCase{"Idle", FaceEmotion::idle, 1, 4, FaceRig::MouthKind::smile, FaceRig::Hand::none, 0},
        EmotionCase{"Listening", FaceEmotion::listening, 1, -5, FaceRig::MouthKind::o, FaceRig::Hand::ear, 0},
        EmotionCase{"Thinking", FaceEmotion::thinking, 0.7, 4, FaceRig::MouthKind::line, FaceRig::Hand::chin,
                    1},
        EmotionCase{"Speaking", FaceEmotion::speaking, 1, 4, FaceRig::MouthKind::open, FaceRig::Hand::none,
                    0},
        EmotionCase{"Happy", FaceEmotion::happy, 0.38, 14, FaceRig::MouthKind::smile, FaceRig::Hand::wave, 0},
        EmotionCase{"Surprised", FaceEmotion::surprised, 1.25 * 1.15, 0, FaceRig::MouthKind::o,
                    FaceRig::Hand::none, 0},
        EmotionCase{"Error", FaceEmotion::error, 0.9, -16, FaceRig::MouthKind::frown, FaceRig::Hand::none, 0},
        EmotionCase{"Sleeping", FaceEmotion::sleeping, 0.1, 0, FaceRig::MouthKind::line, FaceRig::Hand::none,
                    0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FaceRig, OnlyIdleAndSpeakingFollowThePointer)
{
    for (FaceEmotion emotion : {FaceEmotion::idle, FaceEmotion::speaking}) {
        // The look is the pointer scaled by 3 across and 2.5 down: {1, 1} gives (3, 2.5) and x =
        // -1 gives -3.
        EXPECT_EQ(FaceRig::pose(emotion, 0, 0, {0, 0}).look, QPointF(0, 0));
        EXPECT_EQ(FaceRig::pose(emotion, 0, 0, {1, 1}).look, QPointF(3, 2.5));
        EXPECT_EQ(FaceRig::pose(emotion, 0, 0, {-1, 0.5}).look.x(), -3);
    }
    // Listening looks to a fixed side: the pointer at {1, 1} would otherwise give (3, 2.5).
    EXPECT_EQ(FaceRig::pose(FaceEmotion::listening, 0, 0, {1, 1}).look, QPointF(-3, 1));
}

TEST(FaceRig, TransientsDecayFromWhenTheEmotionBegan)
{
    // The surprised eyes overshoot and settle; the error shake dies down around a tilt of 4.
    EXPECT_NEAR(FaceRig::pose(FaceEmotion::surprised, 0, 5, {}).L.sy, 1.25, 1e-6);
    EXPECT_NEAR(FaceRig::pose(FaceEmotion::error, 0, 0, {}).body.x, 0, 1e-12);
    EXPECT_NEAR(FaceRig::pose(FaceEmotion::error, 0, 10, {}).body.r, 4, 1e-6);
    // Sampled a little after the start, because the shake is still 0 at s = 0; two seconds later
    // it must be smaller.
    const double early = std::abs(FaceRig::pose(FaceEmotion::error, 0, 0.05, {}).body.x);
    const double late = std::abs(FaceRig::pose(FaceEmotion::error, 0, 2.05, {}).body.x);
    EXPECT_GT(early, late);
}

TEST(FaceRig, StepsAreFrameRateIndependentAndClampedAfterAStall)
{
    Inputs a;
    Inputs b;
    // The same first number for both rigs, and 0.5 for the rest, leaves the frame rate as their
    // one difference.
    a.randoms = {0.0};
    b.randoms = {0.0};
    FaceRig sixty = a.rig();
    FaceRig thirty = b.rig();
    // The first step sets the time from which the next one is measured.
    sixty.step(FaceEmotion::happy, 100);
    thirty.step(FaceEmotion::happy, 100);
    // Half a second at 60 and at 30 frames per second, towards a fixed target (happy's eyes).
    for (int i = 1; i <= 30; ++i)
        sixty.step(FaceEmotion::happy, 100 + i / 60.0);
    for (int i = 1; i <= 15; ++i)
        thirty.step(FaceEmotion::happy, 100 + i / 30.0);
    // Both loops end at 100.5. The values agree only if the smoothing compounds with time, so that
    // two steps of 1/60 s move as far as one of 1/30 s.
    EXPECT_NEAR(sixty.current().L.sy, thirty.current().L.sy, 1e-9);

    // The same time twice moves nothing; a jump of 5 s counts as 0.1 s.
    Inputs c;
    c.randoms = {0.0};
    FaceRig rig = c.rig();
    rig.step(FaceEmotion::thinking, 50);
    const double before = rig.current().L.sy;
    rig.step(FaceEmotion::thinking, 50);
    EXPECT_EQ(rig.current().L.sy, before);
    rig.step(FaceEmotion::thinking, 55);
    // 0.1 s is six frames of 1/60 s and each leaves 0.88 of the distance: 0.88^6 is about 0.464,
    // so the eyes cover about 0.536 of the way to 0.7.
    const double k = 1 - std::pow(1 - 0.12, 6.0);
    EXPECT_NEAR(rig.current().L.sy, before + (0.7 - before) * k, 1e-9);
}

TEST(FaceRig, BlinksAtFirstThenAtRandomGapsButNotWhenHappy)
{
    Inputs inputs;
    inputs.randoms = {0.0, 0.0}; // no phase shift, then the shortest gap 1.8 s
    FaceRig rig = inputs.rig();
    EXPECT_LT(rig.step(FaceEmotion::idle, 10).blink, 1);
    double t = 10;
    double lowest = 1;
    double closedAt = 0;
    while (t < 10 + 2.5 + 0.3) {
        // Steps of about 8 ms are fine enough to catch the moment when the eyes are most closed.
        t += 1.0 / 120;
        const double blink = rig.step(FaceEmotion::idle, t).blink;
        // The first second is left out, or the blink at the very start could be taken for the
        // scheduled one.
        if (t > 11 && blink < lowest) {
            lowest = blink;
            closedAt = t;
        }
    }
    // The first scheduled blink comes 2.5 s after the start and closes the eyes to 0.1.
    EXPECT_NEAR(lowest, 0.1, 0.1);
    EXPECT_NEAR(closedAt - 10, 2.5 + 0.07, 0.05);

    Inputs happy;
    FaceRig glad = happy.rig();
    EXPECT_EQ(glad.step(FaceEmotion::happy, 10).blink, 1);
}

TEST(FaceRig, HandFadesOutInItsLastGestureAndSwitchesAtOnce)
{
    Inputs inputs;
    FaceRig rig = inputs.rig();
    double t = 1;
    for (int i = 0; i < 120; ++i)
        rig.step(FaceEmotion::listening, t += 1.0 / 60);
    EXPECT_EQ(rig.current().hand, FaceRig::Hand::ear);
    EXPECT_GT(rig.current().handOpacity, 0.9);
    // A single frame is enough to change ear to chin, and the opacity carries over instead of
    // starting again from 0.
    rig.step(FaceEmotion::thinking, t += 1.0 / 60);
    EXPECT_EQ(rig.current().hand, FaceRig::Hand::chin);
    EXPECT_GT(rig.current().handOpacity, 0.9);
    for (int i = 0; i < 120; ++i)
        rig.step(FaceEmotion::idle, t += 1.0 / 60);
    // Idle has no hand of its own, so the last gesture stays while it fades; dropping it at once
    // would make the hand vanish in one frame.
    EXPECT_EQ(rig.current().hand, FaceRig::Hand::chin);
    EXPECT_LT(rig.current().handOpacity, 0.01);
}
