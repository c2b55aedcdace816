/*
 * Drives the permissions panel with fakes for the session, the accessibility bus and the
 * microphone, and reads the outcome from its rows. A test sets a fake, causes a check by showing,
 * refreshing or clicking, and waits for the refreshed signal before it looks, because the answers
 * come back asynchronously. A blocking probe then shows that checks stay off the interface's
 * thread and do not overlap. The end of the file covers the accessibility helper on the same fakes
 * and the colours of a single row.
 */
#include "Shared/Components/System/PermissionsView.h"

#include "Platform/FakeX11/FakeAccessibilityBus.h"
#include "Platform/FakeX11/FakeMicrophoneProbe.h"
#include "Platform/FakeX11/FakeSessionProbe.h"
#include "Services/System/AccessibilityHelper.h"
#include "Shared/Components/System/PermissionRow.h"
#include "Shared/Extensions/KSColors.h"
#include "Shared/Extensions/KSFont.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// A ceiling, not a delay: the waits return as soon as their condition holds.
constexpr int kPermissionsWaitMs = 10000;

class PermissionsViewTest : public ::testing::Test
{
protected:
    // Shows the panel, or checks again, and waits for the rows to take the result of a check that
    // started after the action (one in flight already read what was set before).
    void showChecked()
    {
        awaitRefresh([this] { m_view.show(); });
    }
    void refreshChecked()
    {
        awaitRefresh([this] { m_view.refresh(); });
    }
    void clickChecked(PermissionRow* row)
    {
        awaitRefresh([row] { row->fixButton()->click(); });
    }

    // A failed wait ends this helper alone, not the test that called it, so the test's own
    // expectations still run and fail after it.
    template <typename Action>
    void awaitRefresh(Action action)
    {
        // Connected before the action, so a signal that comes early is counted too.
        QSignalSpy refreshed(&m_view, &PermissionsView::refreshed);
        // With a check in flight the first signal belongs to it, and the second to the follow-up
        // that the action asked for.
        const int needed = m_view.isRefreshing() ? 2 : 1;
        action();
        ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed.count() >= needed; }, kPermissionsWaitMs));
    }

    // The fakes stand before the view because it is built on them and goes on asking them; in this
    // order they also outlive it.
    FakeSessionProbe m_session;
    FakeAccessibilityBus m_bus;
    FakeMicrophoneProbe m_microphone;
    PermissionsView m_view{m_session, m_bus, m_microphone};
};

TEST_F(PermissionsViewTest, RowsStartUngrantedAndFollowTheChecksOnceShown)
{
    EXPECT_FALSE(m_view.microphoneRow()->isGranted());
    EXPECT_EQ(m_view.microphoneRow()->trailingText(), QStringLiteral("Разрешить"));

    m_microphone.status = {true, true};
    showChecked();
    EXPECT_TRUE(m_view.microphoneRow()->isGranted());
    EXPECT_EQ(m_view.microphoneRow()->trailingText(), QStringLiteral("Разрешено"));
    EXPECT_FALSE(m_view.inputRow()->isGranted());
    EXPECT_FALSE(m_view.inputRow()->offersFix()) << "only the session can allow input";
    EXPECT_EQ(m_view.inputRow()->trailingText(), QStringLiteral("Нужен сеанс X11"));
    EXPECT_EQ(m_view.accessibilityRow()->trailingText(), QStringLiteral("Разрешить"));
    EXPECT_FALSE(m_view.allGranted());
}

TEST_F(PermissionsViewTest, TheInputRowSaysWhichWayAWaylandSessionSeesTheKey)
{
    // The session has no way of its own to type into native windows: the row says that too.
    const QString typing = QStringLiteral(". Вставка текста только в окна XWayland");
    // Rows go by precedence: the first has both the portal and readable devices, and the portal is
    // the one named. Only the row with neither is not granted.
    const struct
    {
        const char* name;
        uint shortcutsPortal;
        bool evdev;
        bool granted;
        QString description;
        bool unbound = false;
    } cases[] = {
        {"the portal", 1, true, true, QStringLiteral("Горячие клавиши через портал рабочего стола") + typing},
        // Not blocking: the first-run wizard binds the key after its permission step.
        {"the portal, the key not bound yet", 1, false, true,
         QStringLiteral("Клавиша ещё не назначена в рабочем столе: «Назначить» на вкладке «Основные»") +
             typing,
         true},
        {"the input group", 0, true, true,
         QStringLiteral("Горячие клавиши через устройства ввода (группа input)") + typing},
        {"neither", 0, false, false, QStringLiteral("Горячие клавиши работают в фоне") + typing},
    };
    showChecked();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from a full X11 session, so what the table does not list is the same
        // in every case.
        m_session.capabilities = FakeSessionProbe::x11Session();
        m_session.capabilities.sessionType = SessionCapabilities::SessionType::Wayland;
        m_session.capabilities.globalShortcutsPortal = c.shortcutsPortal;
        m_session.capabilities.evdevReadable = c.evdev;
        m_session.capabilities.globalShortcutsUnbound = c.unbound;
        refreshChecked();
        EXPECT_EQ(m_view.inputRow()->isGranted(), c.granted);
        EXPECT_EQ(m_view.inputRow()->description(), c.description);
    }
}

TEST_F(PermissionsViewTest, TheInputRowSaysWhichWayTextReachesNativeWaylandWindows)
{
    const QString key = QStringLiteral("Горячие клавиши через портал рабочего стола");
    // Precedence runs from the portal to the compositor's keyboard, then uinput, then XWayland
    // alone. A declined portal does not fall through: its row has the protocol and uinput too, yet
    // names only XWayland. The input row is granted in all of them, since the way text is typed
    // does not decide whether the key is seen.
    const struct
    {
        const char* name;
        uint remoteDesktop;
        bool protocol;
        bool uinput;
        bool granted;
        QString description;
        bool lost = false;
        bool declined = false;
    } cases[] = {
        {"the portal", 1, true, true, true,
         key + QStringLiteral(". Ввод текста через портал рабочего стола")},
        {"the portal's keyboard refused or lost", 1, true, true, true,
         key + QStringLiteral(". Вставка текста только в окна XWayland"), false, true},
        {"the compositor", 0, true, true, true,
         key + QStringLiteral(". Ввод текста через виртуальную клавиатуру композитора")},
        {"uinput", 0, false, true, true,
         key + QStringLiteral(". Ввод текста через виртуальную клавиатуру uinput")},
        {"XWayland's windows alone", 0, false, false, true,
         key + QStringLiteral(". Вставка текста только в окна XWayland")},
        {"the compositor's keyboard lost", 0, true, false, true,
         key + QStringLiteral(". Вставка текста только в окна XWayland"), true},
    };
    showChecked();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_session.capabilities = FakeSessionProbe::x11Session();
        m_session.capabilities.sessionType = SessionCapabilities::SessionType::Wayland;
        m_session.capabilities.globalShortcutsPortal = 1;
        m_session.capabilities.remoteDesktopPortal = c.remoteDesktop;
        m_session.capabilities.virtualKeyboardProtocol = c.protocol;
        m_session.capabilities.virtualKeyboardLost = c.lost;
        m_session.capabilities.remoteDesktopDeclined = c.declined;
        m_session.capabilities.uinputWritable = c.uinput;
        refreshChecked();
        EXPECT_EQ(m_view.inputRow()->isGranted(), c.granted);
        EXPECT_EQ(m_view.inputRow()->description(), c.description);
    }
}

TEST_F(PermissionsViewTest, ChangesShowUpAtTheNextTickWhileShownInBothDirections)
{
    m_microphone.status = {true, true};
    showChecked();
    ASSERT_TRUE(m_view.microphoneRow()->isGranted());

    // Nothing below asks for a refresh: the panel has to notice by its own periodic check. The
    // microphone goes from granted to refused while the other two go the other way.
    m_microphone.status = {true, false};
    m_session.capabilities = FakeSessionProbe::x11Session();
    m_bus.enabled = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_view.microphoneRow()->isGranted(); }, kPermissionsWaitMs));
    // Read without another wait, so the check that turned the microphone row must have brought
    // these two along.
    EXPECT_TRUE(m_view.inputRow()->isGranted());
    EXPECT_TRUE(m_view.accessibilityRow()->isGranted());

    // A check still running at the moment of hiding could add a probe or a signal after the counts
    // are taken.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_view.isRefreshing(); }, kPermissionsWaitMs));
    m_view.hide();
    const int probes = m_microphone.probes;
    QSignalSpy refreshed(&m_view, &PermissionsView::refreshed);
    // This wait runs its full three seconds when the test passes. It proves something only while
    // it is longer than the panel's own interval.
    EXPECT_FALSE(refreshed.wait(3000)) << "a hidden panel checks nothing";
    EXPECT_EQ(m_microphone.probes, probes);
}

TEST_F(PermissionsViewTest, TheAccessibilityButtonSwitchesTheBusOn)
{
    m_microphone.status = {true, true};
    m_session.capabilities = FakeSessionProbe::x11Session();
    showChecked();
    ASSERT_TRUE(m_view.accessibilityRow()->offersFix());

    // The enabling fails, yet the click must still end in a check, or the wait inside the helper
    // would time out.
    m_bus.failure = QStringLiteral("no bus");
    clickChecked(m_view.accessibilityRow());
    EXPECT_FALSE(m_view.accessibilityRow()->isGranted());

    m_bus.failure.clear();
    clickChecked(m_view.accessibilityRow());
    EXPECT_TRUE(m_view.accessibilityRow()->isGranted());
    EXPECT_TRUE(m_view.allGranted());
    // The failed attempt counts as well: one call for each click.
    EXPECT_EQ(m_bus.enableCalls, 2);
}

// A session probe that opens devices which do not answer: each probe waits until the test lets it
// go, and counts how many run at once.
class BlockingSessionProbe : public SessionProbe
{
public:
    // The probe is const, so the counters and the lock it changes are mutable.
    SessionCapabilities probe() const override
    {
        // Counted before it blocks, so the test can tell from the count that a probe has been
        // entered and hangs.
        const int running = ++m_running;
        m_mostAtOnce = std::max(m_mostAtOnce.load(), running);
        std::unique_lock lock(m_mutex);
        // The condition guards against spurious wakeups and against a release that came first. It
        // stays true from then on, so later probes pass straight through.
        m_released.wait(lock, [this] { return m_open; });
        --m_running;
        return FakeSessionProbe::x11Session();
    }

    void release()
    {
        {
            // Changed under the lock: otherwise a probe that has just tested the condition but
            // does not sleep yet could miss the notification and hang for good.
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_released.notify_all();
    }

    int running() const { return m_running; }
    int mostAtOnce() const { return m_mostAtOnce; }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_released;
    bool m_open = false;
    mutable std::atomic<int> m_running{0};
    mutable std::atomic<int> m_mostAtOnce{0};
};

// The devices, the sound server and the bus are asked off the interface's thread: while a probe
// hangs the event loop runs on, later checks wait for it instead of joining it, and the rows take
// its answer once it comes.
TEST(PermissionsViewBlockingTest, AHangingProbeKeepsTheEventLoopRunningAndItsAnswerReachesTheRows)
{
    BlockingSessionProbe session;
    FakeAccessibilityBus bus;
    bus.enabled = true;
    FakeMicrophoneProbe microphone;
    microphone.status = {true, true};
    PermissionsView view(session, bus, microphone);
    QSignalSpy refreshed(&view, &PermissionsView::refreshed);

    view.show();
    // The count is reached while this thread is still free to read it, so the probe runs on
    // another one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.running() == 1; }, kPermissionsWaitMs));
    bool timerFired = false;
    // A zero timer fires only when this thread's event loop turns.
    QTimer::singleShot(0, &view, [&] { timerFired = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return timerFired; }, kPermissionsWaitMs))
        << "the interface's thread waits on the probe";
    view.refresh();
    view.refresh();
    // Another turn of the loop after the two refreshes gives a wrongly started second probe the
    // chance to show before the counts are read.
    timerFired = false;
    QTimer::singleShot(0, &view, [&] { timerFired = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return timerFired; }, kPermissionsWaitMs));
    EXPECT_TRUE(view.isRefreshing());
    EXPECT_EQ(session.running(), 1) << "a check joined the one in flight";
    EXPECT_EQ(refreshed.count(), 0);
    EXPECT_FALSE(view.inputRow()->isGranted());

    session.release();
    // One signal is for the check that hung and one for the follow-up that both refreshes share.
    // More are allowed, because the shown panel also checks by itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed.count() >= 2; }, kPermissionsWaitMs))
        << "the refreshes asked for meanwhile make a follow-up";
    EXPECT_TRUE(view.inputRow()->isGranted());
    EXPECT_TRUE(view.microphoneRow()->isGranted());
    EXPECT_TRUE(view.accessibilityRow()->isGranted());
    EXPECT_EQ(session.mostAtOnce(), 1) << "checks overlapped";
    // Hiding stops the periodic checks, and the wait lets the last one finish before the fakes on
    // the stack go away.
    view.hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isRefreshing(); }, kPermissionsWaitMs));
}

TEST(AccessibilityHelperTest, TrustNeedsKeysAndSyntheticInputAndThePromptEnablesTheBusOnce)
{
    FakeSessionProbe session;
    FakeAccessibilityBus bus;
    AccessibilityHelper helper(session, bus);
    EXPECT_FALSE(helper.isTrusted());
    session.capabilities = FakeSessionProbe::x11Session();
    // Everything else a full X11 session has stays on, so the missing XTest alone takes the trust
    // away.
    session.capabilities.xTest = false;
    EXPECT_FALSE(helper.isTrusted());
    session.capabilities.xTest = true;
    EXPECT_TRUE(helper.isTrusted());

    EXPECT_TRUE(helper.promptIfNeeded().has_value());
    // The bus is on by now: the call succeeds again without enabling it a second time.
    EXPECT_TRUE(helper.promptIfNeeded().has_value());
    EXPECT_TRUE(helper.isAccessibilityBusEnabled());
    EXPECT_EQ(bus.enableCalls, 1);
}

} // namespace

namespace {

// The colour of the badge's symbol: its most opaque pixel.
QColor badgeSymbolColor(const PermissionRow& row)
{
    const QImage image = row.badge()->pixmap().toImage();
    // Starts at alpha 0 and gives way only to a higher alpha, so the first of several equal pixels
    // wins. A picture with nothing drawn comes out as black.
    QColor strongest(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > strongest.alpha()) {
                strongest = pixel;
            }
        }
    }
    // Smoothed edges may leave even the strongest pixel slightly transparent, and comparing
    // colours compares alpha too.
    strongest.setAlpha(255);
    return strongest;
}

} // namespace

TEST(PermissionRowTest, TheBadgeSymbolTurnsFromOrangeToTheApplicationsGreen)
{
    PermissionRow row(QStringLiteral("mic.fill"), QStringLiteral("Микрофон"), QStringLiteral("Запись"));
    EXPECT_EQ(badgeSymbolColor(row), QColor(0xFF, 0x95, 0x00));
    EXPECT_EQ(row.badge()->accessibleName(), QStringLiteral("mic.fill"));

    row.setGranted(true);

    EXPECT_EQ(badgeSymbolColor(row), KSColors::ksGreen());
    EXPECT_EQ(row.fixButton()->font(), KSFont::ksBodyStrong());
}
