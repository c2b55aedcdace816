/*
 * Runs the permissions tab on a faked platform and compares the texts of its microphone and
 * accessibility rows with what the fakes call for. The tab reads its permissions through the
 * fixture's m_platform, so a test sets a fake first and then lets the tab check again. A check is
 * not finished when the call that starts it returns, so tests go through checked() or wait for a
 * row's text before they compare.
 */
#include "Features/Settings/SettingsPermissionsTab.h"

#include "SettingsTestFixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int kPermissionsWaitMs = 10000;
const QStringList kGranted{QStringLiteral("Разрешено")};
const QStringList kOpen{QStringLiteral("Не выдано"), QStringLiteral("Открыть")};
const QStringList kNeedsX11{QStringLiteral("Не выдано"), QStringLiteral("Нужен сеанс X11")};
const QStringList kNeedsInputGroup{
    QStringLiteral("Не выдано"), QStringLiteral("Клавиша видна только в окнах X11: вступите в группу input и "
                                                "войдите в сеанс заново")};
// Row positions, as rowTexts() and pressFix() take them.
constexpr int kMicrophone = 0;
constexpr int kAccessibility = 1;

class SettingsPermissionsTabTest : public SettingsTestFixture
{
protected:
    // Runs the action and waits for the rows to take the result of a check that started after it
    // (one in flight already read what was set before).
    template <typename Action>
    void checked(Action action)
    {
        // The spy has to listen before the action runs, or a refresh that ends during it would go
        // uncounted. With a check already running, the first signal belongs to that one and may
        // carry the old state, so two are awaited; from an idle tab one is enough.
        QSignalSpy refreshed(&m_tab, &SettingsPermissionsTab::refreshed);
        const int needed = m_tab.isRefreshing() ? 2 : 1;
        action();
        ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed.count() >= needed; }, kPermissionsWaitMs));
    }

    SettingsPermissionsTab m_tab{m_platform.permissions()};
};

} // namespace

// Each row follows its checks, faked at the platform interfaces, when the tab is shown.
TEST_F(SettingsPermissionsTabTest, RowsShowTheChecksAndWhatCanBeDone)
{
    struct Case
    {
        MicrophoneProbe::Status microphone;
        SessionCapabilities::SessionType session;
        bool bus;
        QStringList microphoneRow;
        QStringList accessibilityRow;
    };
    using Session = SessionCapabilities::SessionType;
    // The bus alone does not settle the accessibility row: in the last two cases it is on, yet the
    // session withholds the grant, with separate advice for Wayland and for an unknown session.
    // Among these cases only X11 with the bus off gives that row its Open action.
    const Case cases[] = {
        {{true, true}, Session::X11, true, kGranted, kGranted},
        {{true, false}, Session::X11, false, kOpen, kOpen},
        {{false, false}, Session::Wayland, true, kOpen, kNeedsInputGroup},
        {{true, true}, Session::Unknown, true, kGranted, kNeedsX11},
    };
    for (const Case& c : cases) {
        m_platform.microphone().status = c.microphone;
        SessionCapabilities capabilities;
        capabilities.sessionType = c.session;
        // The X display is present in each case, so it cannot be what makes the rows differ.
        capabilities.x11Display = true;
        capabilities.xTest = c.session == Session::X11;
        capabilities.xInput2 = c.session == Session::X11;
        m_platform.session().capabilities = capabilities;
        m_platform.accessibilityBus().enabled = c.bus;
        checked([&] { m_tab.refresh(); });
        EXPECT_EQ(m_tab.rowTexts(kMicrophone), c.microphoneRow);
        EXPECT_EQ(m_tab.rowTexts(kAccessibility), c.accessibilityRow);
    }
}

TEST_F(SettingsPermissionsTabTest, OpenSwitchesTheAccessibilityBusOnAndShowsItAtOnce)
{
    // Showing the tab is enough to start a check; no refresh() is needed.
    checked([&] { m_tab.show(); });
    ASSERT_EQ(m_tab.rowTexts(kAccessibility), kOpen);
    checked([&] { m_tab.pressFix(kAccessibility); });
    EXPECT_EQ(m_platform.accessibilityBus().enableCalls, 1);
    EXPECT_EQ(m_tab.rowTexts(kAccessibility), kGranted);

    m_platform.microphone().status = {true, false};
    checked([&] { m_tab.refresh(); });
    m_platform.microphone().status = {true, true};
    checked([&] { m_tab.pressFix(kMicrophone); });
    EXPECT_EQ(m_tab.rowTexts(kMicrophone), kGranted) << "the microphone is opened again";
}

// The checks run again every second while the tab is on screen, in both directions, and stop
// when it leaves.
TEST_F(SettingsPermissionsTabTest, ChangesShowWhileTheTabIsOnScreen)
{
    checked([&] { m_tab.show(); });
    ASSERT_TRUE(m_tab.isPolling());
    ASSERT_EQ(m_tab.rowTexts(kMicrophone), kGranted);

    m_platform.microphone().status = {false, false};
    // Nothing asks for a refresh here: the new text can only come from the tab's own polling, so
    // the wait looks at the row itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_tab.rowTexts(kMicrophone) == kOpen; }, kPermissionsWaitMs));
    m_platform.accessibilityBus().enabled = true;
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return m_tab.rowTexts(kAccessibility) == kGranted; }, kPermissionsWaitMs));

    m_tab.hide();
    EXPECT_FALSE(m_tab.isPolling());
}
