#include "Features/AgentIsland/AgentFace.h"
#include "Features/AgentIsland/AgentIslandPanel.h"
#include "IslandTestSupport.h"
#include "Platform/Fake/FakeWindowLooks.h"
#include "Platform/Overlay/X11WindowLooks.h"
#include "ServerLooks.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace IslandTest;

namespace {

constexpr int kLooksCeilingMs = 20000;

// A dark translucent body, as the island's, with the face on it.
class FaceHost : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x16, 0x16, 0x1a));
        p.drawRoundedRect(QRectF(rect()), 14, 14);
    }
};

// Counts the paints of a widget.
class Paints : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// A 22-pixel face in its own window on the X server, on a clock the test moves a frame at a time,
// with blinks 1.8 s apart and the pointer where the test puts it.
struct ShownFace
{
    double now = 100;
    QPointF pointer;
    FaceHost host;
    AgentFace* face;
    Paints paints;

    ShownFace()
        : face(new AgentFace(
              22, false, FaceRig([] { return 0.0; }, [this] { return pointer; }), [this] { return now; },
              &host))
    {
        host.setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
        host.setAttribute(Qt::WA_TranslucentBackground);
        host.resize(64, 40);
        face->move(21, 9);
        face->installEventFilter(&paints);
    }

    bool show()
    {
        host.show();
        return QTest::qWaitForWindowExposed(&host);
    }

    // One frame later: the face looks, and what it asked to be drawn is drawn.
    void frame()
    {
        now += 1.0 / 60;
        face->tick();
        QCoreApplication::processEvents();
    }

    void run(double seconds)
    {
        for (double end = now + seconds; now < end;)
            frame();
    }

    const QWindow& window() const { return *host.windowHandle(); }
};

int blinkFrameOf(int look)
{
    return look % AgentFace::blinkFrames;
}

int breathStepOf(int look)
{
    return look / AgentFace::blinkFrames;
}

} // namespace

// Once the face rests, its breath and blinks step through the looks the X server keeps, made once:
// it draws nothing, and each look shows in the window exactly as the window draws it itself.
TEST(AgentFaceLooks, TheKeptLooksShowTheRestingFaceAsTheWindowDrawsIt)
{
    if (!qtXcb())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    ShownFace f;
    auto made = std::make_unique<RecordedLooks>(X11WindowLooks::create());
    RecordedLooks* looks = made.get();
    f.face->setWindowLooks(std::move(made));
    ASSERT_TRUE(f.show());
    f.run(3);
    ASSERT_TRUE(f.face->restingLook()) << "settled in idle with the pointer still, the face rests";

    // Resting: about three blinks and a breath, all from the kept looks.
    f.run(0.5);
    const int paints = f.paints.count;
    const qsizetype shown = looks->shown.size();
    f.run(6);
    EXPECT_EQ(looks->keeps, 1);
    EXPECT_EQ(f.paints.count, paints) << "the kept looks drew the face";
    std::set<int> frames;
    std::set<int> breaths;
    for (qsizetype i = shown; i < looks->shown.size(); ++i) {
        frames.insert(blinkFrameOf(int(looks->shown[i])));
        breaths.insert(breathStepOf(int(looks->shown[i])));
    }
    EXPECT_EQ(frames.size(), std::size_t(AgentFace::blinkFrames)) << "every frame of a blink shows";
    EXPECT_GE(breaths.size(), 2u) << "the face breathes";

    // Each look copied, against the window's own drawing of the same moment (which makes the looks
    // again: the next look is drawn, the one after copied).
    std::map<int, QImage> copied;
    for (double end = f.now + 20; f.now < end;) {
        const qsizetype before = looks->shown.size();
        f.frame();
        if (looks->shown.size() == before)
            continue;
        const int look = int(looks->shown.back());
        ASSERT_EQ(f.face->restingLook(), look);
        SCOPED_TRACE(look);
        const QImage fromLooks = serverPixels(f.window(), looks->area);
        f.host.repaint();
        const QImage drawn = serverPixels(f.window(), looks->area);
        ASSERT_FALSE(drawn.isNull());
        EXPECT_EQ(fromLooks, drawn);
        copied.emplace(look, fromLooks);
    }
    std::set<int> deep;
    for (const auto& [look, pixels] : copied) {
        if (blinkFrameOf(look) >= 3 && blinkFrameOf(look) <= 5)
            deep.insert(look);
    }
    EXPECT_FALSE(deep.empty()) << "the deepest frames of a blink were compared";
    const int open = int(AgentFace::blinkFrames) * breathStepOf(*deep.begin());
    if (!deep.empty() && copied.count(open))
        EXPECT_NE(copied[open], copied[*deep.begin()]) << "a blink closes the eyes";
    EXPECT_GT(looks->keeps, 2);
}

// The pointer moves: the face follows it, drawing itself; once it rests again its looks are made
// anew, and it draws nothing more.
TEST(AgentFaceLooks, AFaceThatMovedMakesItsLooksAgainOnceAtRest)
{
    if (!qtXcb())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    ShownFace f;
    auto made = std::make_unique<RecordedLooks>(X11WindowLooks::create());
    RecordedLooks* looks = made.get();
    f.face->setWindowLooks(std::move(made));
    ASSERT_TRUE(f.show());
    f.run(4);
    ASSERT_EQ(looks->keeps, 1);

    f.pointer = QPointF(1, 1);
    f.face->pointerMoved();
    const int paints = f.paints.count;
    f.run(0.3);
    EXPECT_FALSE(f.face->restingLook());
    // The eyes travel three units of the face, two thirds of a pixel: two quarter-pixel steps at least.
    EXPECT_GE(f.paints.count, paints + 2) << "the moving face draws itself";

    f.run(4);
    ASSERT_TRUE(f.face->restingLook());
    EXPECT_EQ(looks->keeps, 2);
    const int resting = f.paints.count;
    const qsizetype shown = looks->shown.size();
    f.run(4);
    EXPECT_EQ(f.paints.count, resting);
    EXPECT_GT(looks->shown.size(), shown + 8);
}

// Where the window takes no kept looks the face draws every look of its rest itself, and stops
// asking for looks to be kept.
TEST(AgentFaceLooks, AWindowThatTakesNoLooksDrawsEveryLook)
{
    if (!qtXcb())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    ShownFace f;
    auto made = std::make_unique<FakeWindowLooks>();
    made->setRefuses(true);
    FakeWindowLooks* looks = made.get();
    f.face->setWindowLooks(std::move(made));
    ASSERT_TRUE(f.show());
    f.run(3);
    ASSERT_TRUE(f.face->restingLook());
    int paints = f.paints.count;
    int changes = 0;
    for (double end = f.now + 6; f.now < end;) {
        const std::optional<int> before = f.face->restingLook();
        f.frame();
        changes += f.face->restingLook() != before ? 1 : 0;
    }
    EXPECT_GE(changes, 3 * (AgentFace::blinkFrames - 1));
    EXPECT_GE(f.paints.count - paints, changes);
    EXPECT_EQ(looks->keeps(), 1);
    EXPECT_TRUE(looks->shown().isEmpty());
}

// The island hands its face the looks it is given: the face at rest on the island, on the real
// clock, comes to show its looks from them.
TEST(AgentFaceLooks, TheIslandsFaceRestsOnTheLooksItIsGiven)
{
    VoiceLayerModel model;
    IslandContext context;
    Calls calls;
    AgentIslandPanel panel(model, context, recording(calls));
    FakeWindowLooks* looks = nullptr;
    panel.setWindowLooks([&looks] {
        auto made = std::make_unique<FakeWindowLooks>();
        looks = made.get();
        return made;
    });
    ASSERT_TRUE(looks);
    model.setPhase(VoiceLayerPhase::listening);
    ASSERT_TRUE(panel.isShown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !looks->shown().isEmpty(); }, kLooksCeilingMs));
    const QSize face = panel.view().face().size();
    ASSERT_FALSE(looks->pictures().isEmpty());
    EXPECT_EQ(looks->pictures().front().size(), face * panel.view().devicePixelRatio());
    EXPECT_EQ(looks->pictures().size() % AgentFace::blinkFrames, 0);
}
