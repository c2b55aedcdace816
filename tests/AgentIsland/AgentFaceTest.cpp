#include "Features/AgentIsland/AgentFace.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A face on a clock the test moves, with no phase shift (and blinks 1.8 s apart) and the pointer
// where the test puts it, at first the top centre.
struct ClockedFace
{
    double now = 100;
    QPointF pointer;
    AgentFace face;

    explicit ClockedFace(int size, bool withHand = false)
        : face(size, withHand, FaceRig([] { return 0.0; }, [this] { return pointer; }),
               [this] { return now; })
    {}

    // Looks in at the face's own pace for that many seconds.
    void run(double seconds)
    {
        for (double end = now + seconds; now < end;) {
            now += face.nextFrameMs() / 1000.0;
            face.tick();
        }
    }

    QImage settle(FaceEmotion emotion, double seconds)
    {
        face.setEmotion(emotion);
        for (double end = now + seconds; now < end;) {
            now += 1.0 / 60;
            face.tick();
        }
        QImage image(face.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        face.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    }
};

int countPixels(const QImage& image, const std::function<bool(QColor)>& test)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

bool white(QColor c)
{
    return c.red() > 240 && c.green() > 240 && c.blue() > 240;
}

bool lavenderDot(QColor c)
{
    return std::abs(c.red() - 0x7C) < 24 && std::abs(c.green() - 0x70) < 24 && std::abs(c.blue() - 0xC0) < 24;
}

} // namespace

TEST(AgentFace, ExpressionsDrawAsTimePasses)
{
    ClockedFace f(100, true);
    const QImage idle = f.settle(FaceEmotion::idle, 2);
    const QImage thinking = f.settle(FaceEmotion::thinking, 2);
    const QImage sleeping = f.settle(FaceEmotion::sleeping, 2);

    // Thinking shows the lavender dots at the upper right; idle has none there.
    const QRect dots(70, 0, 30, 20);
    EXPECT_EQ(countPixels(idle.copy(dots), lavenderDot), 0);
    EXPECT_GT(countPixels(thinking.copy(dots), lavenderDot), 10);
    // Sleeping eyes are slits: far less white than open eyes (the hand has faded by then).
    EXPECT_LT(countPixels(sleeping, white), countPixels(idle, white) / 4);

    // A moment after thinking began the dots are still faint: the face eases into its expression.
    ClockedFace g(100);
    g.settle(FaceEmotion::idle, 1);
    const QImage early = g.settle(FaceEmotion::thinking, 0.05);
    EXPECT_LT(countPixels(early.copy(dots), lavenderDot), countPixels(thinking.copy(dots), lavenderDot));
}

TEST(AgentFace, HandOnlyWhenAskedFor)
{
    ClockedFace with(100, true);
    ClockedFace without(100, false);
    const QImage a = with.settle(FaceEmotion::listening, 2);
    const QImage b = without.settle(FaceEmotion::listening, 2);
    // The hand at the ear is drawn white near the right edge.
    const QRect ear(78, 0, 22, 60);
    EXPECT_GT(countPixels(a.copy(ear), white), 40);
    EXPECT_EQ(countPixels(b.copy(ear), white), 0);
}

TEST(AgentFace, AnimatesOnlyWhileShown)
{
    AgentFace face(22);
    EXPECT_FALSE(face.isAnimating());
    face.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&face));
    EXPECT_TRUE(face.isAnimating());
    face.hide();
    EXPECT_FALSE(face.isAnimating());
}

TEST(AgentFace, RestsWhileNothingMovesAndWakesForANewExpression)
{
    ClockedFace f(22);
    f.face.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.face));
    // Settled in idle with the pointer still, the face rests between its blinks.
    bool rested = false;
    for (int frame = 0; frame < 60 * 4 && !rested; ++frame) {
        f.now += 1.0 / 60;
        f.face.tick();
        rested = f.face.isResting();
    }
    ASSERT_TRUE(rested);
    const int before = f.face.repaints();
    for (double end = f.now + 0.5; f.now < end;) {
        f.now += f.face.nextFrameMs() / 1000.0;
        f.face.tick();
    }
    EXPECT_LE(f.face.repaints() - before, 2) << "half a second of rest repaints next to nothing";

    f.face.setEmotion(FaceEmotion::speaking);
    EXPECT_FALSE(f.face.isResting());
    const int speaking = f.face.repaints();
    bool restedWhileSpeaking = false;
    for (double end = f.now + 0.5; f.now < end;) {
        f.now += f.face.nextFrameMs() / 1000.0;
        f.face.tick();
        restedWhileSpeaking = restedWhileSpeaking || f.face.isResting();
    }
    EXPECT_GE(f.face.repaints() - speaking, 5) << "a speaking mouth moves all the time";
    EXPECT_FALSE(restedWhileSpeaking);
    f.face.hide();
    EXPECT_FALSE(f.face.isAnimating());
}

TEST(AgentFace, APointerThatReportsItsMovesLetsTheFaceRestUntilItMoves)
{
    ClockedFace f(22);
    f.face.setPointerReportsMoves(true);
    f.face.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.face));
    f.run(4);
    // Between blinks a still face looks in far less often than four times a second.
    bool restedLonger = false;
    for (int look = 0; look < 40 && !restedLonger; ++look) {
        restedLonger = f.face.nextFrameMs() > AgentFace::restMs;
        f.now += f.face.nextFrameMs() / 1000.0;
        f.face.tick();
    }
    EXPECT_TRUE(restedLonger);

    // The pointer moves to the lower right: the face looks within a frame and its eyes follow.
    f.pointer = QPointF(1, 1);
    f.face.pointerMoved();
    EXPECT_EQ(f.face.nextFrameMs(), AgentFace::frameMs);
    const double lookBefore = f.face.pose().look.x();
    f.run(1);
    EXPECT_GT(f.face.pose().look.x(), lookBefore + 1);
    f.face.hide();
}

TEST(AgentFace, BlinksOnTimeWhileResting)
{
    ClockedFace f(64);
    f.face.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.face));
    f.settle(FaceEmotion::idle, 1);
    // Looking in at the face's own pace, a blink still closes the eyes to a tenth.
    double lowest = 1;
    for (int step = 0; step < 400; ++step) {
        f.now += f.face.nextFrameMs() / 1000.0;
        f.face.tick();
        lowest = std::min(lowest, f.face.pose().blink);
    }
    EXPECT_LT(lowest, 0.3);
}

TEST(AgentFace, KeepsBlinkingAtItsPaceWhileResting)
{
    // Blink gaps of 1.8 s: about ten blinks in 20 s, however seldom a resting face looks in.
    for (const bool reported : {false, true}) {
        SCOPED_TRACE(reported ? "the pointer reports its moves" : "the face looks for the pointer");
        ClockedFace f(22);
        f.face.setPointerReportsMoves(reported);
        f.face.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.face));
        int blinks = 0;
        bool closed = false;
        for (double end = f.now + 20; f.now < end;) {
            f.now += f.face.nextFrameMs() / 1000.0;
            f.face.tick();
            const bool closing = f.face.pose().blink < 0.5;
            blinks += closing && !closed ? 1 : 0;
            closed = closing;
        }
        EXPECT_GE(blinks, 9);
        f.face.hide();
    }
}

TEST(AgentFace, VisibleChangeMeasuresPixelsOfTheFace)
{
    FaceRig::Pose a;
    FaceRig::Pose b = a;
    EXPECT_DOUBLE_EQ(AgentFace::visibleChange(a, b, 22), 0);
    b.body.y = 1;
    EXPECT_NEAR(AgentFace::visibleChange(a, b, 22), 0.22, 1e-9);
    EXPECT_NEAR(AgentFace::visibleChange(a, b, 100), 1, 1e-9);
    b = a;
    b.mouth.shape = FaceRig::MouthKind::o;
    EXPECT_DOUBLE_EQ(AgentFace::visibleChange(a, b, 22), 22);
}
