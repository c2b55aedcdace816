/*
 * Drives the animated widgets and effects through a running event loop and checks where they end
 * up. Tests that depend on motion first fix the reduced-motion setting with a scoped guard, then
 * apply a behaviour to a widget, trigger it by showing, hovering or setting a value, and poll with
 * eventually until the final state arrives. The motion setting and the ticker are shared by the
 * whole process, so a test must leave them as it found them. States that change at once are
 * checked directly, without polling.
 */
#include "Shared/Styles/Controls/DSCountUp.h"
#include "Shared/Styles/Controls/DSHoverLift.h"
#include "Shared/Styles/DSEnter.h"
#include "Shared/Styles/DSHoverReveal.h"
#include "Shared/Styles/DSMotionTicker.h"
#include "Shared/Styles/DSNumberFormat.h"
#include "Shared/Styles/DSPulse.h"
#include "Shared/Styles/DSReduceMotion.h"
#include "Shared/Styles/DSTransformEffect.h"

#include "Eventually.h"

#include <QEnterEvent>
#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Scoped override of the shared reduced-motion setting. The destructor clears the override instead
// of restoring an earlier one, so guards must not be nested. Declare it before the widgets: locals
// are destroyed in reverse order, so the override then outlasts them.
class ReducedMotion
{
public:
    explicit ReducedMotion(bool on) { DSReduceMotion::instance().setOverride(on); }
    ~ReducedMotion() { DSReduceMotion::instance().setOverride(std::nullopt); }
};

TEST(DSPulse, PulsesShareOneTickerThatStopsWhenTheyDo)
{
    ReducedMotion motion(false);
    QWidget a, b, c;
    DSPulse* first = DSPulse::apply(&a);
    DSPulse* second = DSPulse::apply(&b, true, 1.2, 0.5);
    DSPulse* idle = DSPulse::apply(&c, false);
    // The count belongs to the shared ticker, so a pulse left active by another test would break
    // it. The pulse applied with false does not subscribe, which leaves two.
    EXPECT_EQ(DSMotionTicker::instance().subscriberCount(), 2);
    EXPECT_TRUE(DSMotionTicker::instance().isRunning());
    EXPECT_FALSE(idle->isTicking());
    EXPECT_EQ(c.graphicsEffect(), nullptr);
    first->setActive(false);
    second->setActive(false);
    EXPECT_EQ(DSMotionTicker::instance().subscriberCount(), 0);
    EXPECT_FALSE(DSMotionTicker::instance().isRunning());
    // Switching a pulse off also takes its effect off the widget, rather than leaving one with
    // neutral values.
    EXPECT_EQ(a.graphicsEffect(), nullptr);
}

// A pulse in a window that is minimised or hidden paints nothing: the ticker stops driving it
// until the window is back, and a pulse that was never driven leaves the ticker stopped.
TEST(DSPulse, AMinimisedOrHiddenWindowIsNotDriven)
{
    ReducedMotion motion(false);
    QWidget window;
    auto* dot = new QWidget(&window);
    DSPulse* pulse = DSPulse::apply(dot);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(pulse->isDriven());
    EXPECT_TRUE(DSMotionTicker::instance().isRunning());

    window.showMinimized();
    // Minimising passes through the window system and may take effect later, so it is polled; hide
    // and show further down are checked straight away.
    ASSERT_TRUE(eventually([&] { return window.isMinimized(); }));
    // Ticking and driven are separate states: the pulse remains active while minimised, but the
    // ticker doesn't drive it. That is how it can resume without being activated again.
    EXPECT_TRUE(pulse->isTicking());
    EXPECT_FALSE(pulse->isDriven());
    EXPECT_FALSE(DSMotionTicker::instance().isRunning());

    window.showNormal();
    ASSERT_TRUE(eventually([&] { return !window.isMinimized(); }));
    EXPECT_TRUE(pulse->isDriven());
    window.hide();
    EXPECT_FALSE(pulse->isDriven());
    EXPECT_FALSE(DSMotionTicker::instance().isRunning());
    window.show();
    EXPECT_TRUE(pulse->isDriven());
    pulse->setActive(false);
    EXPECT_FALSE(DSMotionTicker::instance().isRunning());
}

TEST(DSPulse, ReducedMotionStopsPulses)
{
    ReducedMotion motion(true);
    QWidget target;
    DSPulse* pulse = DSPulse::apply(&target);
    // The pulse was requested as active, yet under reduced motion it neither ticks nor installs an
    // effect.
    EXPECT_FALSE(pulse->isTicking());
    EXPECT_EQ(target.graphicsEffect(), nullptr);
}

// Counts the paint events a widget receives.
class PaintCount : public QObject
{
public:
    // The filter sees the widget's events before the widget does. The counter is declared after
    // the window in the test, so it is destroyed first, and Qt then drops the filter.
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        // Returning false passes the event on, so the widget still paints as usual.
        return false;
    }
};

// A change of the effect repaints what the widget covers before and after it, and nothing else:
// a pulse's fade or shrink leaves its neighbours alone, a move across one repaints it.
TEST(DSTransformEffect, RepaintsOnlyWhatTheWidgetCovers)
{
    struct Case
    {
        const char* name;
        qreal opacity;
        qreal scale;
        QPointF offset;
        bool repaintsNeighbour;
    };
    // The dot spans x from 10 to 18 and the neighbour starts at 24. A fade or a shrink stays
    // within the dot's own square, while a move by 12 puts the dot at 22 to 30, across the
    // neighbour's left edge.
    const Case cases[] = {{"fade", 0.5, 1, {}, false},
                          {"shrink", 1, 0.8, {}, false},
                          {"fade and shrink", 0.45, 0.8, {}, false},
                          {"move onto the neighbour", 1, 1, {12, 0}, true}};
    for (const Case& item : cases) {
        QWidget window;
        window.resize(120, 40);
        auto* dot = new QWidget(&window);
        dot->setGeometry(10, 10, 8, 8);
        auto* neighbour = new QWidget(&window);
        neighbour->setGeometry(24, 10, 40, 14);
        // The widget takes ownership of the effect, and the window owns the dot, so nothing here
        // is deleted by hand.
        auto* effect = new DSTransformEffect;
        dot->setGraphicsEffect(effect);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        PaintCount dotPaints(dot);
        PaintCount neighbourPaints(neighbour);
        // Everything painted once the window's first frame is out.
        dot->update();
        ASSERT_TRUE(eventually([&] { return dotPaints.count > 0; }));
        // Reset after the first frame has been painted; otherwise its paint events would count as
        // neighbour repaints.
        dotPaints.count = 0;
        neighbourPaints.count = 0;

        effect->setTransform(item.opacity, item.scale, item.offset);
        // The dot is expected to repaint in every case, so its paint event marks the moment when
        // the neighbour's count can be judged. Without it, the cases that expect no repaint would
        // have nothing to wait for.
        ASSERT_TRUE(eventually([&] { return dotPaints.count > 0; })) << item.name;
        EXPECT_EQ(neighbourPaints.count > 0, item.repaintsNeighbour) << item.name;
    }
}

TEST(DSEnter, RunsOnceWhenShownAndRemovesItsEffect)
{
    ReducedMotion motion(false);
    QWidget target;
    DSEnter* enter = DSEnter::apply(&target, DSEntrance::pop, 0.1);
    auto* effect = qobject_cast<DSTransformEffect*>(target.graphicsEffect());
    ASSERT_NE(effect, nullptr);
    // Before the first show the widget already has its hidden look, opacity 0 and the pop scale of
    // 0.55, so it can't flash at full size.
    EXPECT_EQ(effect->opacity(), 0.0);
    EXPECT_DOUBLE_EQ(effect->scale(), 0.55);
    EXPECT_FALSE(enter->isShown());
    target.show();
    EXPECT_TRUE(enter->isShown());
    ASSERT_TRUE(eventually([&] { return enter->isFinished(); }));
    // The finished entrance removes the effect, and QWidget deletes an effect it gives up, so the
    // pointer taken above must not be used from here on.
    EXPECT_EQ(target.graphicsEffect(), nullptr);
}

TEST(DSEnter, ReducedMotionOnlyFades)
{
    ReducedMotion motion(true);
    QWidget target;
    // Shown before the entrance is applied, unlike the test above; the entrance has to start
    // without a later show event.
    target.show();
    DSEnter* enter = DSEnter::apply(&target, DSEntrance::rise);
    auto* effect = qobject_cast<DSTransformEffect*>(target.graphicsEffect());
    ASSERT_NE(effect, nullptr);
    // A rise normally starts 14 px away; with reduced motion the offset and scale are neutral from
    // the start, and the entrance still runs to its end.
    EXPECT_EQ(effect->offset(), QPointF(0, 0));
    EXPECT_DOUBLE_EQ(effect->scale(), 1.0);
    ASSERT_TRUE(eventually([&] { return enter->isFinished(); }));
}

TEST(DSCountUp, ReducedMotionShowsTheFinalFigureAtOnce)
{
    ReducedMotion motion(true);
    DSCountUp figure(1234567, [](double v) { return DSNumberFormat::grouped(v); });
    // Until it is shown the figure reads 0, even with reduced motion; showing it makes it jump to
    // the value, and a later setValue jumps too.
    EXPECT_EQ(figure.text(), QStringLiteral("0"));
    figure.show();
    EXPECT_EQ(figure.text(), QStringLiteral("1 234 567"));
    figure.setValue(10);
    EXPECT_EQ(figure.text(), QStringLiteral("10"));
}

TEST(DSCountUp, CountsUpToItsValue)
{
    ReducedMotion motion(false);
    DSCountUp figure(
        500, [](double v) { return DSNumberFormat::grouped(v); }, 0);
    figure.show();
    ASSERT_TRUE(eventually([&] { return figure.text() == QStringLiteral("500"); }));
}

TEST(DSHoverReveal, HiddenTakesNoClicks)
{
    QWidget target;
    DSHoverReveal* reveal = DSHoverReveal::apply(&target, false);
    EXPECT_TRUE(target.testAttribute(Qt::WA_TransparentForMouseEvents));
    auto* effect = qobject_cast<DSTransformEffect*>(target.graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->offset(), QPointF(0, -4));
    reveal->setVisible(true);
    // Clicks are accepted as soon as the reveal is requested, while the offset and opacity are
    // still polled for. The effect stays installed afterwards, so the pointer remains usable.
    EXPECT_FALSE(target.testAttribute(Qt::WA_TransparentForMouseEvents));
    ASSERT_TRUE(eventually([&] { return effect->offset() == QPointF(0, 0) && effect->opacity() == 1.0; }));
}

TEST(DSHoverLift, RisesUnderThePointerAndSettlesBack)
{
    DSHoverLift card;
    // A synthetic enter event makes the test independent of the real pointer. sendEvent delivers
    // synchronously and takes no ownership, so the event can live on the stack.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&card, &enter);
    ASSERT_TRUE(eventually([&] { return card.liftProgress() == 1.0; }));
    auto* effect = qobject_cast<DSTransformEffect*>(card.graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->offset(), QPointF(0, -3));
    // The shadow follows the lift: blur 12 when fully raised and 1 at rest.
    EXPECT_EQ(card.castShadows().at(0).shadow.blur, 12);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&card, &leave);
    ASSERT_TRUE(eventually([&] { return card.liftProgress() == 0.0; }));
    EXPECT_EQ(card.castShadows().at(0).shadow.blur, 1);
}

} // namespace
