/*
 * Plays the animated permission walkthrough on a clock moved by hand, so scenes lasting seconds
 * are checked at exact moments without waiting. Walkthrough ties the script to two inputs the test
 * controls: the granted pair, read afresh through a callback, and ManualClock, which holds the
 * scheduled steps until their time comes. Tests advance the clock, then look at the script's
 * state. The stage tests add the widget on top, to check clicks, showing and hiding, and the
 * language of the drawn texts.
 */
#include "Features/Onboarding/PermissionsWalkthrough.h"
#include "Features/Onboarding/PermissionsWalkthroughStage.h"

#include <QCoreApplication>
#include <QSet>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// Runs the walkthrough's steps on a clock the test moves by hand.
class ManualClock
{
public:
    // The scheduler hands back nothing with which to cancel a step. A step the script no longer
    // wants therefore stays in the queue and is still called when due, and must then do nothing.
    PermissionsWalkthrough::Scheduler scheduler()
    {
        return [this](double seconds, std::function<void()> action) {
            // Keyed by due time and then by a running number, so steps due at the same time run in
            // the order they were scheduled.
            m_steps.emplace(std::make_pair(m_now + seconds, m_sequence++), std::move(action));
        };
    }

    // Time is expected to move forward; an earlier time would simply set the clock back.
    void advanceTo(double time)
    {
        // The small tolerance lets a step run at its nominal time even if summing the delays left
        // it a rounding error later.
        while (!m_steps.empty() && m_steps.begin()->first.first <= time + 1e-9) {
            // Taken out of the map before it runs, because the action may schedule further steps.
            auto step = m_steps.extract(m_steps.begin());
            // The clock stands at the step's own due time while it runs, so follow-up steps count
            // from there and not from the target. A long advance thus plays a chain of steps with
            // the same timing as many short ones.
            m_now = step.key().first;
            step.mapped()();
        }
        m_now = time;
    }
    void advanceBy(double seconds) { advanceTo(m_now + seconds); }

    double now() const { return m_now; }
    bool idle() const { return m_steps.empty(); }

private:
    double m_now = 0;
    quint64 m_sequence = 0;
    std::map<std::pair<double, quint64>, std::function<void()>> m_steps;
};

struct Walkthrough
{
    explicit Walkthrough(std::array<bool, 2> initial) : granted(initial) {}

    // Read through the callback at each query, so a test can change it in mid-scene. Both this and
    // the clock are declared before the script that uses them.
    std::array<bool, 2> granted;
    ManualClock clock;
    PermissionsWalkthrough walkthrough{[this] { return granted; }, clock.scheduler()};

    const PermissionsWalkthrough::State& state() const { return walkthrough.state(); }
    // Runs the clock until the scene's steps are all done or the time limit is reached.
    void runFor(double seconds) { clock.advanceBy(seconds); }
};

TEST(PermissionsWalkthrough, BothGrantedPlaysNothing)
{
    Walkthrough w({true, true});
    w.walkthrough.startCycle();
    // An idle clock shows that no step was even scheduled, not just that nothing is visible yet.
    EXPECT_TRUE(w.clock.idle());
    EXPECT_FALSE(w.walkthrough.isPlaying());
    EXPECT_EQ(w.state().currentIdx, 0);
    EXPECT_EQ(w.state().windowScale, 0.12);
    EXPECT_FALSE(w.state().alertVisible);
}

// One microphone scene from start to end, at the moments the scene's steps fall due.
TEST(PermissionsWalkthrough, AMicrophoneSceneRunsItsStepsInOrderAndRepeats)
{
    // The first permission is granted, so the cycle opens on index 1 and, at the end of the scene,
    // returns to it.
    Walkthrough w({true, false});
    w.walkthrough.startCycle();
    EXPECT_EQ(w.state().currentIdx, 1);
    EXPECT_EQ(PermissionsWalkthrough::sections()[1], QStringLiteral("Звук"));

    struct Moment
    {
        double time;
        std::function<bool(const PermissionsWalkthrough::State&)> holds;
        const char* what;
    };
    // Times are seconds from the start of the cycle and must ascend, since the clock is not reset
    // between rows. A scene ends at 7.89, and the alert comes 0.5 s into a scene, hence 7.89 + 0.5
    // = 8.39 for the repeat.
    const Moment moments[] = {
        {0.4, [](const auto& s) { return !s.alertVisible; }, "nothing before 0.5 s"},
        {0.5, [](const auto& s) { return s.alertVisible && s.alertOpacity == 1 && s.cursorVisible; },
         "alert in"},
        {1.0, [](const auto& s) { return s.cursorPos == PermissionsWalkthrough::kCursorAtAllow; },
         "to allow"},
        {1.75, [](const auto& s) { return s.cursorScale == 0.76; }, "press"},
        {1.94, [](const auto& s) { return !s.cursorVisible && s.alertOpacity == 0; }, "alert closing"},
        {2.24, [](const auto& s) { return !s.alertVisible; }, "alert gone"},
        {2.49, [](const auto& s) { return s.windowOpacity == 1 && s.windowScale == 1; }, "window open"},
        {3.49, [](const auto& s) { return s.windowScale == PermissionsWalkthrough::kZoomScale; }, "zoomed"},
        {4.17,
         [](const auto& s) { return s.highlight && s.cursorPos == PermissionsWalkthrough::kCursorAtToggle; },
         "on the switch"},
        {5.19, [](const auto& s) { return s.toggleOn && s.cursorScale == 1; }, "switched on"},
        {6.39, [](const auto& s) { return !s.highlight && s.windowScale == 1 && s.windowOffset.isNull(); },
         "zoomed out"},
        {7.39, [](const auto& s) { return s.windowOpacity == 0 && s.windowScale == 0.12; }, "closed"},
        {7.89, [](const auto& s) { return !s.toggleOn && s.currentIdx == 1 && !s.alertVisible; },
         "next scene"},
        {8.39, [](const auto& s) { return s.alertVisible; }, "the same scene again"},
    };
    for (const Moment& moment : moments) {
        w.clock.advanceTo(moment.time);
        EXPECT_TRUE(moment.holds(w.state())) << moment.what << " at " << moment.time;
    }
}

TEST(PermissionsWalkthrough, ScenesAlternateAndAGrantTakesEffectAtTheSceneEnd)
{
    Walkthrough w({false, false});
    w.walkthrough.startCycle();
    EXPECT_EQ(w.state().currentIdx, 0);
    w.clock.advanceTo(3.0);
    // The script looks at the grants again when the scene ends at 7.89, and then goes on to index
    // 1, the one still missing.
    w.granted = {true, false};
    w.clock.advanceTo(7.0);
    EXPECT_EQ(w.state().currentIdx, 0) << "a grant mid-scene lets the scene play on";
    w.clock.advanceTo(7.89);
    EXPECT_EQ(w.state().currentIdx, 1);

    w.granted = {true, true};
    // The second scene starts at 7.89 and lasts as long, so it ends at 15.78. Its closing steps
    // still run, which leaves the switch off and the window hidden.
    w.clock.advanceTo(7.89 + 7.89);
    EXPECT_FALSE(w.walkthrough.isPlaying()) << "the last grant ends the loop with that scene";
    EXPECT_TRUE(w.clock.idle());
    EXPECT_FALSE(w.state().toggleOn);
    EXPECT_EQ(w.state().windowOpacity, 0);
}

TEST(PermissionsWalkthrough, ClickingAllowCutsThePointersApproachShort)
{
    Walkthrough w({false, true});
    w.walkthrough.startCycle();
    w.walkthrough.userPressedAllow();
    EXPECT_FALSE(w.state().alertVisible) << "ignored before the alert shows";

    // The alert appears at 0.5, so at 0.6 it can be pressed, well before the pointer would press
    // it at 1.75.
    w.clock.advanceTo(0.6);
    w.walkthrough.userPressedAllow();
    EXPECT_FALSE(w.state().cursorVisible);
    EXPECT_EQ(w.state().alertOpacity, 0);
    // A second press while the alert is closing must not disturb the run the first one started.
    w.walkthrough.userPressedAllow();
    w.clock.advanceTo(1.0);
    EXPECT_NE(w.state().cursorPos, PermissionsWalkthrough::kCursorAtAllow)
        << "the old run's steps are dropped";
    // The same gap as in the scripted scene, where the alert starts closing at 1.94 and the window
    // is open at 2.49.
    w.clock.advanceTo(0.6 + 0.55);
    EXPECT_EQ(w.state().windowOpacity, 1) << "the window opens 0.55 s after the click";
    w.clock.advanceTo(1.75);
    EXPECT_EQ(w.state().cursorScale, 1) << "the scheduled press never happens";
}

TEST(PermissionsWalkthrough, OnlyTheLastOfTwoQuickJumpsPlays)
{
    Walkthrough w({false, false});
    w.walkthrough.startCycle();
    w.clock.advanceTo(1.0);
    w.walkthrough.switchTo(0);
    EXPECT_EQ(w.state().currentIdx, 0) << "the scene shown: nothing happens";
    // This jump is overtaken 0.1 s later by the one back to scene 0, so its steps must not show.
    w.walkthrough.switchTo(1);
    w.clock.advanceTo(1.1);
    w.walkthrough.switchTo(0);
    EXPECT_EQ(w.state().currentIdx, 0);
    // Counted from the second jump at 1.1: no alert yet after 0.25 s, but it is there after 0.45
    // s, sooner than the 0.5 s of a fresh cycle.
    w.clock.advanceTo(1.1 + 0.25);
    EXPECT_FALSE(w.state().alertVisible);
    w.clock.advanceTo(1.1 + 0.45);
    EXPECT_TRUE(w.state().alertVisible);
    EXPECT_EQ(w.state().currentIdx, 0);
}

TEST(PermissionsWalkthrough, StoppingRetiresEveryWaitingStep)
{
    Walkthrough w({false, false});
    w.walkthrough.startCycle();
    w.walkthrough.stop();
    // Runs well past a whole scene, so the steps queued before the stop fall due and show that
    // they change nothing.
    w.clock.advanceTo(20);
    EXPECT_FALSE(w.state().alertVisible);
    EXPECT_TRUE(w.clock.idle());
    EXPECT_FALSE(w.walkthrough.isPlaying());
}

// The stage hands a click on the alert's "Разрешить" and on a scene indicator to the script; the
// stage's showing starts the scenes and its hiding stops them.
TEST(PermissionsWalkthroughStage, ClicksReachTheScriptAndShowingStartsIt)
{
    Walkthrough w({false, false});
    PermissionsWalkthroughStage stage(w.walkthrough);
    stage.resize(500, 664);
    stage.show();
    EXPECT_TRUE(w.walkthrough.isPlaying());
    w.clock.advanceTo(0.6);
    ASSERT_TRUE(w.state().alertVisible);
    // The stage is asked for the rectangle, so the test does not depend on the layout's pixels.
    QTest::mouseClick(&stage, Qt::LeftButton, {}, stage.alertAllowRect().center().toPoint());
    EXPECT_EQ(w.state().alertOpacity, 0) << "the click took over from the pointer";

    QTest::mouseClick(&stage, Qt::LeftButton, {}, stage.indicatorRect(1).center().toPoint());
    EXPECT_EQ(w.state().currentIdx, 1);
    // On a stage of 500 by 664 this is the point (250, 610).
    QTest::mouseClick(&stage, Qt::LeftButton, {}, QPoint(stage.width() / 2, stage.height() - 24 - 30));
    EXPECT_EQ(w.state().currentIdx, 1) << "a click beside the indicators picks nothing";

    stage.hide();
    EXPECT_FALSE(w.walkthrough.isPlaying());
}

// A table that answers every text of the walkthrough with a marked form and remembers what it
// was asked, as the English table would be asked.
class MarkingTable : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        const QByteArray name(context);
        // The prefix matches the contexts of both the script and the stage. For other contexts the
        // null string tells Qt that this table has no translation.
        if (!name.startsWith("PermissionsWalkthrough")) {
            return {};
        }
        asked.insert(QString::fromUtf8(source));
        return QStringLiteral("EN ") + QString::fromUtf8(source);
    }

    // Mutable because translate() is const and still has to note each text.
    mutable QSet<QString> asked;
};

// Every text the scenes show, the settings window's included, is looked up in the interface
// language when it is drawn; none is fixed in another language.
TEST(PermissionsWalkthroughStage, EveryTextDrawnFollowsTheInterfaceLanguage)
{
    MarkingTable table;
    QCoreApplication::installTranslator(&table);
    // The lists are fetched while the table is installed; a list that kept its texts from an
    // earlier call would come back without the mark.
    for (const auto& texts : {PermissionsWalkthrough::sections(), PermissionsWalkthrough::sectionDescs(),
                              PermissionsWalkthrough::rowTitles(), PermissionsWalkthrough::alertTitles()}) {
        for (const QString& text : texts) {
            EXPECT_TRUE(text.startsWith(QStringLiteral("EN "))) << text.toStdString();
        }
    }

    Walkthrough w({false, false});
    PermissionsWalkthroughStage stage(w.walkthrough);
    stage.resize(500, 664);
    // The loop above has filled the set too, so it is emptied to leave just what drawing asks for.
    table.asked.clear();
    w.walkthrough.startCycle();
    // At 1.0 s the alert is up and at 5.3 s the settings window is open, so the two grabs cover
    // the texts of both.
    for (const double moment : {1.0, 5.3}) {
        w.clock.advanceTo(moment);
        stage.grab();
    }
    // Removed once drawing is done, so tests that run later get their texts unmarked.
    QCoreApplication::removeTranslator(&table);
    // Source texts are the lookup keys. One painted without a lookup would be missing from the set
    // and fail by name.
    for (const char* drawn : {"Kestro просит доступ к специальным возможностям.", "Разрешить", "Не разрешать",
                              "Параметры", "Поиск", "Сеть", "Экран", "Клавиатура", "Система",
                              "Специальные возможности", "Чтение полей ввода"}) {
        EXPECT_TRUE(table.asked.contains(QString::fromUtf8(drawn))) << drawn;
    }
}

} // namespace
