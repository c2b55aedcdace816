/*
 * Checks when the bubble appears, hides and comes back, with a fake window tracker in front of the
 * real focus monitor, presenter, controller and overlay model. A window change goes from the
 * tracker through the monitor to the presenter, which sets the model's state and focused
 * application. When the model returns to hidden, the presenter schedules the bubble's return, and
 * ManualScheduler keeps that timer until a test fires it. Deliveries may be queued, so activate
 * and enter let the event loop settle before a test looks at the model.
 */
#include "Features/Indicator/BubblePresenter.h"

#include "Core/Protocols/LaunchAtLoginControlling.h"
#include "Features/Indicator/OverlayWindowController.h"
#include "ManualScheduler.h"
#include "Platform/FakeX11/FakeActiveWindowTracker.h"
#include "Platform/UserDefaults.h"
#include "Services/IndicatorControl/TextFieldFocusMonitor.h"
#include "Services/Preferences/SettingsViewModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace std::chrono_literals;

// Lets a SettingsViewModel be built without touching the system's autostart: it reports the
// feature as off and refuses changes.
class StaticLaunchAtLogin : public LaunchAtLoginControlling
{
public:
    bool isEnabled() const override { return false; }
    bool requiresApproval() const override { return false; }
    bool setEnabled(bool) override { return false; }
};

// The window id and pid are the same for every call, so two windows made here differ only in their
// desktop id.
ActiveWindowInfo windowOf(const QString& desktopId)
{
    ActiveWindowInfo window;
    window.windowId = 11;
    window.pid = 4242;
    window.desktopId = desktopId;
    return window;
}

class BubblePresenterTest : public ::testing::Test
{
protected:
    BubblePresenterTest()
    {
        m_model.setStyleLookup([](const QString&) { return true; });
        // Must be set before any state change, so that each delayed return lands in m_timers and
        // not in a real timer.
        m_presenter.setScheduler(m_timers.scheduler());
        // The flag is read whenever the presenter asks, so a test can change m_recording after
        // construction.
        m_presenter.setupObservers([this] { return m_recording; });
        QObject::connect(&m_presenter, &BubblePresenter::bubbleTapped, &m_presenter, [this] { ++m_taps; });
    }

    // Lets every queued delivery (and what it queues in turn) run.
    static void settle()
    {
        // Each turn runs the loop until a fresh zero timer fires. Work queued by one delivery can
        // then run in the next turn, up to three levels deep.
        for (int turn = 0; turn < 3; ++turn) {
            bool reached = false;
            QTimer::singleShot(0, [&reached] { reached = true; });
            ASSERT_TRUE(QTest::qWaitFor([&reached] { return reached; }, 5000));
        }
    }

    void activate(const QString& desktopId)
    {
        m_tracker.setActiveWindow(windowOf(desktopId));
        settle();
    }

    void enter(const OverlayState& state)
    {
        // Sets the model's state directly, in place of a running dictation.
        m_model.setState(state);
        settle();
    }

    std::optional<QString> focusedBundleID() const
    {
        const auto& app = m_model.focusedApp();
        return app ? std::optional(app->bundleID) : std::nullopt;
    }

    // The order matters, since each member is built from earlier ones: the defaults from the
    // directory, the monitor from the tracker and entries, the presenter from the monitor,
    // controller and model.
    QTemporaryDir m_dir;
    UserDefaults m_defaults{m_dir.filePath("Kestro.conf")};
    StaticLaunchAtLogin m_launchAtLogin;
    FakeActiveWindowTracker m_tracker;
    // The index is loaded from no directories, so the tests don't depend on the applications
    // installed on the machine.
    DesktopEntryIndex m_entries = DesktopEntryIndex::load(QStringList{});
    TextFieldFocusMonitor m_monitor{m_tracker, m_entries};
    RecordingOverlayModel m_model;
    OverlayWindowController m_controller{m_model, &m_tracker, m_defaults};
    BubblePresenter m_presenter{m_monitor, m_controller, m_model};
    ManualScheduler m_timers;
    bool m_recording = false;
    int m_taps = 0;
};

struct IgnoredCase
{
    const char* name;
    bool recording;
    bool suppressed;
    OverlayState state;

    // Makes failure messages show the case by its name instead of its raw bytes.
    friend void PrintTo(const IgnoredCase& c, std::ostream* out) { *out << c.name; }
};

class BubbleIgnoredFocusTest : public BubblePresenterTest, public ::testing::WithParamInterface<IgnoredCase>
{};

} // namespace

TEST_F(BubblePresenterTest, AnAllowedApplicationComingToTheFrontShowsTheBubble)
{
    activate("firefox");

    EXPECT_EQ(m_model.state(), OverlayState::bubble());
    // The tracker reported the desktop id "firefox"; the model holds the catalogue's id for it.
    EXPECT_EQ(focusedBundleID(), QStringLiteral("org.mozilla.firefox"));
    EXPECT_TRUE(m_controller.capsulePanel().isShown());
    // Calling an empty std::function would throw, so the test stops here if the presenter has set
    // no handler.
    ASSERT_TRUE(m_model.onBubbleActivate);
    m_model.onBubbleActivate();
    EXPECT_EQ(m_taps, 1);
}

TEST_P(BubbleIgnoredFocusTest, FocusChangesNothingWhileBusyOrSuppressed)
{
    const IgnoredCase& c = GetParam();
    m_recording = c.recording;
    m_presenter.setSuppressed(c.suppressed);
    // The blocking condition is complete before the window comes to the front, and the state
    // entered here must still stand afterwards.
    enter(c.state);

    activate("firefox");

    EXPECT_EQ(m_model.state(), c.state);
    EXPECT_FALSE(m_model.focusedApp());
}

// In the recording and suppressed cases the state is hidden, so the flag alone has to hold the
// bubble back; in the processing case the state does.
INSTANTIATE_TEST_SUITE_P(Cases, BubbleIgnoredFocusTest,
                         ::testing::Values(IgnoredCase{"recording", true, false, OverlayState::hidden()},
                                           IgnoredCase{"processing", false, false,
                                                       OverlayState::processing()},
                                           IgnoredCase{"suppressed", false, true, OverlayState::hidden()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BubblePresenterTest, AnApplicationThatIsNotAllowedHidesTheBubble)
{
    activate("firefox");
    ASSERT_EQ(m_model.state(), OverlayState::bubble());

    m_monitor.setAllowedBundleIDs({"org.telegram.desktop"});
    // The same application comes to the front again, and this time it is judged by the new list.
    activate("firefox");

    EXPECT_EQ(m_model.state(), OverlayState::hidden());
    EXPECT_FALSE(m_model.focusedApp());
}

TEST_F(BubblePresenterTest, SuppressionHidesTheBubbleAndLiftingItShowsNothingYet)
{
    activate("firefox");

    // Takes effect within the call, so the checks follow without settling.
    m_presenter.setSuppressed(true);
    EXPECT_TRUE(m_presenter.isSuppressed());
    EXPECT_EQ(m_model.state(), OverlayState::hidden());
    EXPECT_FALSE(m_model.focusedApp());

    // Lifting the suppression doesn't look at the current window again. The bubble waits for the
    // next activation, which comes below.
    m_presenter.setSuppressed(false);
    settle();
    EXPECT_EQ(m_model.state(), OverlayState::hidden());

    activate("firefox");
    EXPECT_EQ(m_model.state(), OverlayState::bubble());
}

TEST_F(BubblePresenterTest, TheBubbleComesBackAfterADictationWhenTheApplicationIsStillAllowed)
{
    activate("firefox");
    enter(OverlayState::listening());
    enter(OverlayState::done());
    // Neither listening nor done schedules a return; only the change to hidden does.
    ASSERT_TRUE(m_timers.pending().empty());

    enter(OverlayState::hidden());

    ASSERT_EQ(m_timers.pending().size(), 1u);
    EXPECT_EQ(m_timers.pending().back().delay, 250ms);
    EXPECT_EQ(m_model.state(), OverlayState::hidden());
    // Nothing appears until the timer fires, and then the focused application is back as well.
    m_timers.fire(0);
    EXPECT_EQ(m_model.state(), OverlayState::bubble());
    EXPECT_EQ(focusedBundleID(), QStringLiteral("org.mozilla.firefox"));
}

TEST_F(BubblePresenterTest, OnlyTheLatestReturnToHiddenBringsTheBubbleBack)
{
    activate("firefox");
    // This return to hidden queues timer 0 and the later one queues timer 1. Fired timers keep
    // their index, so timer 0 can be fired twice: first during the new dictation, then as an
    // outdated one after it. Only timer 1 brings the bubble back.
    enter(OverlayState::hidden());
    // A new dictation starts before the bubble is back.
    enter(OverlayState::listening());
    m_timers.fire(0);
    EXPECT_EQ(m_model.state(), OverlayState::listening());

    enter(OverlayState::hidden());
    m_timers.fire(0);
    EXPECT_EQ(m_model.state(), OverlayState::hidden());
    m_timers.fire(1);
    EXPECT_EQ(m_model.state(), OverlayState::bubble());
}

TEST_F(BubblePresenterTest, NoReturnWhenSuppressedOrTheApplicationWentAway)
{
    activate("firefox");
    enter(OverlayState::hidden());
    // The timer is already queued, so the suppression has to be noticed when it fires.
    m_presenter.setSuppressed(true);
    m_timers.fire(0);
    EXPECT_EQ(m_model.state(), OverlayState::hidden());

    m_presenter.setSuppressed(false);
    enter(OverlayState::listening());
    enter(OverlayState::hidden());
    m_monitor.setAllowedBundleIDs({"org.telegram.desktop"});
    // Makes the monitor judge the window by the new list while the return is still pending.
    m_monitor.reevaluate();
    // Earlier timers stay in the list, so the newest is at size() - 1.
    m_timers.fire(m_timers.pending().size() - 1);
    EXPECT_EQ(m_model.state(), OverlayState::hidden());
}

TEST_F(BubblePresenterTest, TheDefaultTimerBringsTheBubbleBack)
{
    // This presenter gets no scheduler and uses its built-in timer. The fixture's presenter shares
    // the same model, so it is suppressed below to leave the result to this one.
    BubblePresenter presenter(m_monitor, m_controller, m_model);
    presenter.setupObservers([] { return false; });
    m_presenter.setSuppressed(true);
    activate("firefox");
    ASSERT_EQ(m_model.state(), OverlayState::bubble());

    enter(OverlayState::hidden());

    EXPECT_TRUE(QTest::qWaitFor([this] { return m_model.state() == OverlayState::bubble(); }, 5000));
}

namespace {

// `stored` is the list saved in the settings and `allowed` is the one the monitor must end up
// with; they differ when the mode ignores the saved list.
struct SettingsCase
{
    const char* name;
    BubbleMode mode;
    QSet<QString> stored;
    bool enabled;
    QSet<QString> allowed;
    OverlayState shown;

    friend void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.name; }
};

class BubbleSettingsTest : public BubblePresenterTest, public ::testing::WithParamInterface<SettingsCase>
{};

} // namespace

TEST_P(BubbleSettingsTest, TheModeDecidesTheAllowList)
{
    const SettingsCase& c = GetParam();
    activate("firefox");
    ASSERT_EQ(m_model.state(), OverlayState::bubble());
    SettingsViewModel settings(m_defaults, m_launchAtLogin);
    settings.setBubbleMode(c.mode);
    settings.setBubbleAllowedBundleIDs(c.stored);
    // Created after the activation above, so it counts only the evaluations that the settings
    // cause.
    QSignalSpy evaluations(&m_monitor, &TextFieldFocusMonitor::isFocusedInTextFieldChanged);

    m_presenter.applySettings(settings);
    settle();

    EXPECT_EQ(m_monitor.isBubbleEnabled(), c.enabled);
    EXPECT_EQ(m_monitor.allowedBundleIDs(), c.allowed);
    // A disabled bubble is hidden without asking the monitor again.
    EXPECT_EQ(evaluations.size(), c.enabled ? 1 : 0);
    EXPECT_EQ(m_model.state(), c.shown);
}

// Firefox is in front in each case. An empty allow list lets everything through: "everywhere"
// turns the stored Telegram entry into an empty list and the bubble stays, while "selectedApps"
// keeps that entry and hides the bubble.
INSTANTIATE_TEST_SUITE_P(
    Modes, BubbleSettingsTest,
    ::testing::Values(
        SettingsCase{"everywhereIgnoresTheList",
                     BubbleMode::everywhere,
                     {"org.telegram.desktop"},
                     true,
                     {},
                     OverlayState::bubble()},
        SettingsCase{"selectedAppsWithoutFirefox",
                     BubbleMode::selectedApps,
                     {"org.telegram.desktop"},
                     true,
                     {"org.telegram.desktop"},
                     OverlayState::hidden()},
        SettingsCase{"selectedAppsWithFirefox",
                     BubbleMode::selectedApps,
                     {"org.mozilla.firefox"},
                     true,
                     {"org.mozilla.firefox"},
                     OverlayState::bubble()},
        SettingsCase{
            "selectedAppsEmptyAllowsAll", BubbleMode::selectedApps, {}, true, {}, OverlayState::bubble()},
        SettingsCase{"disabled", BubbleMode::disabled, {}, false, {}, OverlayState::hidden()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BubblePresenterTest, LaterSettingsChangesApplyAndTheLatestSettingsWin)
{
    activate("firefox");
    SettingsViewModel first(m_defaults, m_launchAtLogin);
    SettingsViewModel second(m_defaults, m_launchAtLogin);
    m_presenter.applySettings(first);
    // The second call replaces the first as the source that the presenter follows.
    m_presenter.applySettings(second);

    // Changing the replaced settings must not reach the presenter, even though both objects are
    // built on the same m_defaults.
    first.setBubbleMode(BubbleMode::disabled);
    settle();
    EXPECT_EQ(m_model.state(), OverlayState::bubble());

    second.setBubbleMode(BubbleMode::disabled);
    settle();
    EXPECT_FALSE(m_monitor.isBubbleEnabled());
    EXPECT_EQ(m_model.state(), OverlayState::hidden());
}
