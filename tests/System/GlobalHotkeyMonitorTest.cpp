/*
 * Drives a GlobalHotkeyMonitor with scripted key events and checks which callbacks run, in what
 * order and when. Most tests hand the monitor a FakeKeyEventSource, arm it with start() and feed
 * events through send(), while the callbacks append to a list or bump a counter. Down and up are
 * delivered through Qt's event queue, so a test flushes posted calls before it compares; the
 * prologue and dropped callbacks are expected at once. The last tests send QKeyEvents to a
 * QLineEdit instead, to cover keys typed in the application's own windows.
 */
#include "Services/System/GlobalHotkeyMonitor.h"

#include "Platform/FakeX11/FakeKeyEventSource.h"
#include "Platform/ModifierKeyMapping.h"
#include "Platform/NativeKeyCode.h"
#include "TestKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using M = ModifierKeyMapping;
using TestKeys::kACode;
using TestKeys::kSpaceCode;

// For a press, held carries the modifiers that were down before it: right Ctrl alone goes down
// with 0, and an A struck while it is held carries kControlFlag.
KeyEvent down(quint16 code, quint32 held = 0, bool repeat = false)
{
    return KeyEvent{code, true, repeat, held};
}

// The third field is the repeat mark, which a release built here never carries.
KeyEvent up(quint16 code, quint32 held = 0)
{
    return KeyEvent{code, false, false, held};
}

// Delivers the posted MetaCall events, Qt's carrier for queued invocations, to all receivers.
// Timers do not fire in this call, which is why the test of a modifier held alone waits with
// qWaitFor instead.
void flushQueuedCalls()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// One row of the table: the events go in order to a monitor armed with keyCode and usesFlags. With
// usesFlags true the monitor is in modifier mode and keyCode is itself a modifier; with false it
// is in key mode.
struct Scenario
{
    const char* name;
    quint16 keyCode;
    bool usesFlags;
    std::vector<KeyEvent> events;
    // Reports in the order they must arrive. An empty list is a real expectation: neither callback
    // may run.
    QStringList expected;
};

class HotkeyScenarioTest : public ::testing::TestWithParam<Scenario>
{};

// Every row gets its own source and monitor, so no press state carries over from one scenario to
// the next.
TEST_P(HotkeyScenarioTest, ReportsPressesAndReleases)
{
    const Scenario& scenario = GetParam();
    FakeKeyEventSource source;
    GlobalHotkeyMonitor monitor(source);
    QStringList reports;
    monitor.start(
        scenario.keyCode, scenario.usesFlags, nullptr, [&] { reports << QStringLiteral("down"); },
        [&] { reports << QStringLiteral("up"); });

    for (const KeyEvent& event : scenario.events) {
        source.send(event);
    }
    // The reports are queued, so without this step the list would still be empty and only the rows
    // that expect nothing would pass.
    flushQueuedCalls();

    EXPECT_EQ(reports, scenario.expected) << scenario.name;
}

using TestKeys::kDownUp;

// Two rows end Space with the same event, up(kSpaceCode, kSuperFlag), yet differ in result: where
// Super was held at the press, the press was refused and its release reports nothing; where Super
// came later, the press had counted and the release reports up. So the press decides, not the
// flags at the release. In the twin row both Super keys share kSuperFlag, which is still set when
// the right one comes up, so the key code must end the press. The index serves as test name
// because gtest rejects names with spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, HotkeyScenarioTest,
    ::testing::Values(
        Scenario{
            "key mode press and release", kSpaceCode, false, {down(kSpaceCode), up(kSpaceCode)}, kDownUp},
        Scenario{"key held with auto-repeat",
                 kSpaceCode,
                 false,
                 {down(kSpaceCode), down(kSpaceCode, 0, true), down(kSpaceCode, 0, true), up(kSpaceCode)},
                 kDownUp},
        Scenario{"Super held at the press",
                 kSpaceCode,
                 false,
                 {down(kSpaceCode, M::kSuperFlag), up(kSpaceCode, M::kSuperFlag)},
                 {}},
        Scenario{"Super pressed after the key: the release still ends the press",
                 kSpaceCode,
                 false,
                 {down(kSpaceCode), down(M::kLeftSuper), up(kSpaceCode, M::kSuperFlag), up(M::kLeftSuper)},
                 kDownUp},
        Scenario{"Shift held with the key",
                 kSpaceCode,
                 false,
                 {down(kSpaceCode, M::kShiftFlag), up(kSpaceCode, M::kShiftFlag)},
                 kDownUp},
        Scenario{"other keys are ignored", kSpaceCode, false, {down(kACode), up(kACode)}, {}},
        Scenario{
            "modifier as the key", M::kRightCtrl, true, {down(M::kRightCtrl), up(M::kRightCtrl)}, kDownUp},
        Scenario{"modifier mode ignores Super",
                 M::kRightCtrl,
                 true,
                 {down(M::kRightCtrl, M::kSuperFlag), up(M::kRightCtrl, M::kSuperFlag)},
                 kDownUp},
        Scenario{"releasing the armed key while its twin is held ends the press",
                 M::kRightSuper,
                 true,
                 {down(M::kLeftSuper), down(M::kRightSuper, M::kSuperFlag), up(M::kRightSuper, M::kSuperFlag),
                  up(M::kLeftSuper)},
                 kDownUp},
        Scenario{"a release whose press went unseen ends the press",
                 kSpaceCode,
                 false,
                 {up(kSpaceCode)},
                 {QStringLiteral("up")}},
        Scenario{"an unseen press released with Super held reports nothing",
                 kSpaceCode,
                 false,
                 {up(kSpaceCode, M::kSuperFlag)},
                 {}},
        Scenario{"the twin alone reports nothing",
                 M::kLeftShift,
                 true,
                 {down(M::kRightShift), up(M::kRightShift)},
                 {}},
        Scenario{"a key pressed before the modifier's hold counts makes a shortcut (Control+C)",
                 M::kRightCtrl,
                 true,
                 {down(M::kRightCtrl), down(kACode, M::kControlFlag), up(kACode, M::kControlFlag),
                  up(M::kRightCtrl)},
                 {}},
        Scenario{"the companion's Control+Alt+Space on the push-to-talk modifier",
                 M::kRightCtrl,
                 true,
                 {down(M::kRightCtrl), down(M::kLeftAlt, M::kControlFlag),
                  down(kSpaceCode, M::kControlFlag | M::kAltFlag),
                  up(kSpaceCode, M::kControlFlag | M::kAltFlag), up(M::kLeftAlt, M::kControlFlag),
                  up(M::kRightCtrl)},
                 {}},
        Scenario{"the companion's Control+Alt+Space with Space as the key",
                 kSpaceCode,
                 false,
                 {down(M::kLeftCtrl), down(M::kLeftAlt, M::kControlFlag),
                  down(kSpaceCode, M::kControlFlag | M::kAltFlag),
                  up(kSpaceCode, M::kControlFlag | M::kAltFlag), up(M::kLeftAlt, M::kControlFlag),
                  up(M::kLeftCtrl)},
                 {}},
        Scenario{"a shortcut's key released after its modifiers reports nothing",
                 kSpaceCode,
                 false,
                 {down(kSpaceCode, M::kControlFlag | M::kAltFlag), up(kSpaceCode)},
                 {}},
        Scenario{"Control alone with the key is no shortcut",
                 kSpaceCode,
                 false,
                 {down(kSpaceCode, M::kControlFlag), up(kSpaceCode, M::kControlFlag)},
                 kDownUp}),
    [](const auto& info) { return std::to_string(info.index); });

// A modifier held alone counts as a press before it is released; a key pressed once the hold has
// counted (Shift for a capital, say) does not end the dictation.
TEST(GlobalHotkeyMonitorTest, AModifierHeldAloneReportsItsPressWhileHeld)
{
    FakeKeyEventSource source;
    GlobalHotkeyMonitor monitor(source);
    QStringList reports;
    monitor.start(
        M::kRightCtrl, true, nullptr, [&] { reports << QStringLiteral("down"); },
        [&] { reports << QStringLiteral("up"); });

    source.send(down(M::kRightCtrl));
    // No release has been sent yet, so this down can only come from the hold itself counting.
    // qWaitFor runs the event loop and returns as soon as the report is in; the ten seconds are a
    // ceiling, not a delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.isEmpty(); }, 10000));
    EXPECT_EQ(reports, QStringList{QStringLiteral("down")});
    // Shift arrives after the down was reported, unlike the A in the Control+C scenario, which
    // comes before the hold counts and cancels the press.
    source.send(down(M::kLeftShift, M::kControlFlag));
    source.send(up(M::kLeftShift, M::kControlFlag | M::kShiftFlag));
    source.send(up(M::kRightCtrl));
    flushQueuedCalls();

    EXPECT_EQ(reports, kDownUp);
}

// The key is paused around a paste; a press made before the pause still ends when the key comes
// up after it, or the dictation it started would never stop.
TEST(GlobalHotkeyMonitorTest, AKeyHeldAcrossAPauseIsReleasedAfterIt)
{
    FakeKeyEventSource source;
    GlobalHotkeyMonitor monitor(source);
    QStringList reports;
    // Arms the same key and mode each time, so the two calls differ only in the stop() between
    // them.
    const auto arm = [&] {
        monitor.start(
            kSpaceCode, false, nullptr, [&] { reports << QStringLiteral("down"); },
            [&] { reports << QStringLiteral("up"); });
    };
    arm();
    source.send(down(kSpaceCode));

    // The down is still queued here, as nothing has been flushed since the press. It must survive
    // the stop, because the final list expects both down and up.
    monitor.stop();
    arm();
    source.send(up(kSpaceCode));
    flushQueuedCalls();

    EXPECT_EQ(reports, kDownUp);
}

// Starting again with the key and mode already armed is a no-op: the source is not started a
// second time and the new callbacks are ignored. A caller that wants to swap callbacks has to call
// stop() first.
TEST(GlobalHotkeyMonitorTest, SameConfigurationKeepsTheFirstCallbacksUntilStopped)
{
    FakeKeyEventSource source;
    GlobalHotkeyMonitor monitor(source);
    QStringList reports;
    monitor.start(
        kSpaceCode, false, nullptr, [&] { reports << QStringLiteral("first"); }, [] {});
    monitor.start(
        kSpaceCode, false, nullptr, [&] { reports << QStringLiteral("second"); }, [] {});
    source.send(down(kSpaceCode));
    source.send(up(kSpaceCode));
    flushQueuedCalls();
    EXPECT_EQ(reports, QStringList{QStringLiteral("first")});
    EXPECT_EQ(source.startCount(), 1);

    // After the stop the same configuration counts as new, so the next start installs its own
    // callbacks and the press reports "second".
    monitor.stop();
    monitor.start(
        kSpaceCode, false, nullptr, [&] { reports << QStringLiteral("second"); }, [] {});
    source.send(down(kSpaceCode));
    flushQueuedCalls();
    // The extra parentheses keep the preprocessor from splitting the braced list into macro
    // arguments at its comma.
    EXPECT_EQ(reports, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

// A change of mode alone is a new configuration: the second start keeps the key code, flips
// usesFlags and takes effect without a stop in between.
TEST(GlobalHotkeyMonitorTest, RecordsTheConfigurationAndStopForgetsIt)
{
    FakeKeyEventSource source;
    GlobalHotkeyMonitor monitor(source);

    // A modifier key can be armed in key mode too; the mode is the caller's choice and is not
    // derived from the key.
    monitor.start(
        M::kLeftSuper, false, nullptr, [] {}, [] {});
    EXPECT_TRUE(monitor.isWatching());
    EXPECT_EQ(monitor.installedUsesFlags(), false);

    monitor.start(
        M::kLeftSuper, true, nullptr, [] {}, [] {});
    EXPECT_TRUE(monitor.isWatching());
    EXPECT_EQ(monitor.installedKeyCode(), M::kLeftSuper);
    EXPECT_EQ(monitor.installedUsesFlags(), true);

    // Stopping twice in a row must leave the same state as stopping once.
    monitor.stop();
    monitor.stop();
    EXPECT_FALSE(monitor.isWatching());
    // After a stop the getters hold no value at all, which differs from a recorded key code of 0
    // or a recorded false.
    EXPECT_FALSE(monitor.installedKeyCode().has_value());
    EXPECT_FALSE(monitor.installedUsesFlags().has_value());
    EXPECT_FALSE(source.isListening());
}

// Space is no modifier, so modifier mode cannot arm it: the configuration is recorded but the
// source is not started. Hence installedKeyCode() does not tell whether keys are being watched;
// isWatching() does.
TEST(GlobalHotkeyMonitorTest, ModifierModeWithAnOrdinaryKeyWatchesNothing)
{
    FakeKeyEventSource source;
    GlobalHotkeyMonitor monitor(source);
    int downs = 0;
    monitor.start(
        kSpaceCode, true, nullptr, [&] { ++downs; }, [] {});
    EXPECT_FALSE(monitor.isWatching());
    EXPECT_EQ(monitor.installedKeyCode(), kSpaceCode);
    EXPECT_FALSE(source.isListening());

    // The configuration is not armed, so arming it again is not a no-op.
    monitor.start(
        kSpaceCode, true, nullptr, [&] { ++downs; }, [] {});
    EXPECT_EQ(source.startCount(), 0);
}

TEST(GlobalHotkeyMonitorTest, PrologueRunsAtOnceAndOnDownOnlyOnTheNextTurn)
{
    FakeKeyEventSource source;
    GlobalHotkeyMonitor monitor(source);
    QStringList calls;
    monitor.start(
        kSpaceCode, false, [&] { calls << QStringLiteral("prologue"); },
        [&] { calls << QStringLiteral("down"); }, [] {});
    source.send(down(kSpaceCode));
    // Compared before the flush on purpose: the prologue has already run inside send(), while down
    // is still waiting in the queue.
    EXPECT_EQ(calls, QStringList{QStringLiteral("prologue")});
    flushQueuedCalls();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("prologue"), QStringLiteral("down")}));
}

// A modifier announces its press at once as it goes down alone, before its hold counts; when a
// key joins it (a shortcut), or the monitor stops while it waits, the press is dropped and no
// down follows. A press refused as a shortcut in key mode announces nothing.
TEST(GlobalHotkeyMonitorTest, APressThatMayCountIsAnnouncedAtOnceAndDroppedWhenAShortcutJoins)
{
    // The callbacks are compared twice: atOnce right after the events and the optional stop,
    // afterwards as what the flush adds. For a quick tap of right Ctrl the first list is just the
    // prologue and the flush adds down and up, so a tap too short for the hold to count is still a
    // full press.
    struct Case
    {
        const char* name;
        quint16 keyCode;
        bool usesFlags;
        std::vector<KeyEvent> events;
        bool stopAfter;
        QStringList atOnce;
        QStringList afterwards;
    };
    const QString prologue = QStringLiteral("prologue");
    const QString dropped = QStringLiteral("dropped");
    const QList<Case> cases = {
        {"a shortcut joins",
         M::kRightCtrl,
         true,
         {down(M::kRightCtrl), down(kACode, M::kControlFlag), up(kACode, M::kControlFlag), up(M::kRightCtrl)},
         false,
         {prologue, dropped},
         {}},
        {"released before the hold counted",
         M::kRightCtrl,
         true,
         {down(M::kRightCtrl), up(M::kRightCtrl)},
         false,
         {prologue},
         {QStringLiteral("down"), QStringLiteral("up")}},
        {"stopped while it waits", M::kRightCtrl, true, {down(M::kRightCtrl)}, true, {prologue, dropped}, {}},
        {"a refused key-mode chord", kSpaceCode, false, {down(kSpaceCode, M::kSuperFlag)}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeKeyEventSource source;
        GlobalHotkeyMonitor monitor(source);
        QStringList calls;
        // The last callback tells the caller that a press announced by the prologue will not
        // count. It is optional; the other tests leave it out.
        monitor.start(
            c.keyCode, c.usesFlags, [&] { calls << prologue; }, [&] { calls << QStringLiteral("down"); },
            [&] { calls << QStringLiteral("up"); }, [&] { calls << dropped; });
        for (const KeyEvent& event : c.events)
            source.send(event);
        if (c.stopAfter)
            monitor.stop();
        EXPECT_EQ(calls, c.atOnce);
        flushQueuedCalls();
        // Joins the two lists, so an empty afterwards also proves that the flush added nothing.
        EXPECT_EQ(calls, c.atOnce + c.afterwards);
    }
}

TEST(GlobalHotkeyMonitorTest, DestroyingAnArmedMonitorStopsListening)
{
    // Declared outside the block so that it outlives the monitor and can still be asked once the
    // destructor has run.
    FakeKeyEventSource source;
    {
        GlobalHotkeyMonitor monitor(source);
        monitor.start(
            kSpaceCode, false, nullptr, [] {}, [] {});
        EXPECT_TRUE(source.isListening());
    }
    EXPECT_FALSE(source.isListening());
}

// Sends a key event straight to a widget, past the FakeKeyEventSource. The Qt key and the text are
// Space's whatever code is passed; the native scan code made from code is what tells the keys
// apart. Delivery is synchronous, so the widget has already reacted when this returns.
void deliver(QWidget& target, QEvent::Type type, quint16 code, Qt::KeyboardModifiers modifiers = {},
             bool autoRepeat = false)
{
    QKeyEvent event(type, Qt::Key_Space, modifiers, NativeKeyCode::toNativeScanCode(code), 0, 0,
                    QStringLiteral(" "), autoRepeat);
    QCoreApplication::sendEvent(&target, &event);
}

// A session that lets no application watch keys (native Wayland): the key still works in this
// application's own windows, reported from their key events, once per press and release.
TEST(GlobalHotkeyMonitorTest, WithoutADesktopSourceOwnWindowsStillReportTheKey)
{
    FakeKeyEventSource source;
    source.setAvailable(false);
    GlobalHotkeyMonitor monitor(source);
    int downs = 0;
    int ups = 0;
    monitor.start(
        kSpaceCode, false, nullptr, [&downs] { ++downs; }, [&ups] { ++ups; });
    QLineEdit field;

    deliver(field, QEvent::KeyPress, kSpaceCode);
    // An auto-repeat of the held key, which must not count as another press: downs is 1 after the
    // three events.
    deliver(field, QEvent::KeyPress, kSpaceCode, {}, true);
    deliver(field, QEvent::KeyRelease, kSpaceCode);
    QCoreApplication::processEvents();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);

    monitor.stop();
    monitor.start(
        ModifierKeyMapping::kRightCtrl, true, nullptr, [&downs] { ++downs; }, [&ups] { ++ups; });
    deliver(field, QEvent::KeyPress, ModifierKeyMapping::kRightCtrl);
    deliver(field, QEvent::KeyRelease, ModifierKeyMapping::kRightCtrl);
    QCoreApplication::processEvents();
    // The counters were not reset, so the tap of right Ctrl takes each from 1 to 2.
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(ups, 2);
}

// Without the desktop source the keys of own windows still make the modifier part of a shortcut.
TEST(GlobalHotkeyMonitorTest, WithoutADesktopSourceOwnWindowsStillTellShortcutsApart)
{
    FakeKeyEventSource source;
    source.setAvailable(false);
    GlobalHotkeyMonitor monitor(source);
    int reports = 0;
    // Both callbacks bump one counter, so 0 at the end means that neither a press nor a release
    // was reported.
    monitor.start(
        M::kRightCtrl, true, nullptr, [&reports] { ++reports; }, [&reports] { ++reports; });
    QLineEdit field;

    deliver(field, QEvent::KeyPress, M::kRightCtrl);
    // Follows the Ctrl press without a wait, so it joins before the hold counts.
    deliver(field, QEvent::KeyPress, kACode, Qt::ControlModifier);
    deliver(field, QEvent::KeyRelease, kACode, Qt::ControlModifier);
    deliver(field, QEvent::KeyRelease, M::kRightCtrl, Qt::ControlModifier);
    QCoreApplication::processEvents();

    EXPECT_EQ(reports, 0);
}

// Where the desktop source sees every key, own windows' events report nothing a second time.
TEST(GlobalHotkeyMonitorTest, WithADesktopSourceOwnWindowsReportNothing)
{
    FakeKeyEventSource source;
    GlobalHotkeyMonitor monitor(source);
    int downs = 0;
    monitor.start(
        kSpaceCode, false, nullptr, [&downs] { ++downs; }, [] {});
    QLineEdit field;

    // The source is available but is sent nothing, so any count could only come from these widget
    // events.
    deliver(field, QEvent::KeyPress, kSpaceCode);
    deliver(field, QEvent::KeyRelease, kSpaceCode);
    QCoreApplication::processEvents();

    EXPECT_EQ(downs, 0);
}

// The field's text measures what the monitor lets through, as each press that reaches the
// QLineEdit types one space. Of the press, repeat and release only the repeat gets there, which
// leaves a single space.
TEST(GlobalHotkeyMonitorTest, KeepsTheArmedKeyFromOwnWidgetsButNotItsRepeatsOrSuperCombinations)
{
    FakeKeyEventSource source;
    GlobalHotkeyMonitor monitor(source);
    monitor.start(
        kSpaceCode, false, nullptr, [] {}, [] {});
    QLineEdit field;

    deliver(field, QEvent::KeyPress, kSpaceCode);
    deliver(field, QEvent::KeyPress, kSpaceCode, {}, true);
    deliver(field, QEvent::KeyRelease, kSpaceCode);
    EXPECT_EQ(field.text(), QStringLiteral(" ")) << "only the repeat reaches the field";

    field.clear();
    // Qt reports Super as MetaModifier here. Space with Super is not the armed hotkey in key mode,
    // so the press goes on to the field.
    deliver(field, QEvent::KeyPress, kSpaceCode, Qt::MetaModifier);
    EXPECT_EQ(field.text(), QStringLiteral(" "));

    monitor.stop();
    // Space in modifier mode leaves nothing armed, so there is no key to keep back and the press
    // types again.
    monitor.start(
        kSpaceCode, true, nullptr, [] {}, [] {});
    field.clear();
    deliver(field, QEvent::KeyPress, kSpaceCode);
    EXPECT_EQ(field.text(), QStringLiteral(" ")) << "modifier mode never keeps keys from the widgets";
}

} // namespace
