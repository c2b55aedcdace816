/*
 * Runs the global hotkey monitor on key events that XTest types into the X server.
 * X11KeyEventSource hears them and GlobalHotkeyMonitor turns those of the armed key into down and
 * up callbacks, which the fixture collects as a list. Each test arms one key, plays a sequence and
 * compares it with what settle() returns.
 */
#include "Platform/ModifierKeyMapping.h"
#include "Platform/X11/X11KeyEventSource.h"
#include "Services/System/GlobalHotkeyMonitor.h"
#include "TestKeys.h"
#include "XTestDisplay.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using M = ModifierKeyMapping;
using TestKeys::kSpaceCode;
constexpr quint16 kMarker = 88; // F12, never armed in these tests
constexpr int kHotkeyWaitMs = 10000;

// Drives the X server of $DISPLAY with XTest and watches the monitor's reports. Events reach the
// monitor in order, so once a marker key typed after a scenario has arrived, every report of the
// scenario has been queued.
class X11HotkeyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || !m_x.isUsable()) {
            GTEST_SKIP() << "needs an X server with XTest (run under xvfb-run -a)";
        }
        // Counts the marker's release rather than its press, so the whole tap is over when the
        // count moves.
        QObject::connect(&m_source, &KeyEventSource::keyEvent, &m_context, [this](const KeyEvent& event) {
            if (event.keyCode == kMarker && !event.pressed) {
                ++m_markers;
            }
        });
    }

    // A failed ASSERT here returns from arm() only, not from the calling test. The source must be
    // listening, since settle() waits for a marker that arrives through it.
    void arm(quint16 keyCode, bool usesFlags)
    {
        m_monitor.start(
            keyCode, usesFlags, nullptr, [this] { m_reports << QStringLiteral("down"); },
            [this] { m_reports << QStringLiteral("up"); });
        ASSERT_TRUE(m_monitor.isWatching());
        ASSERT_TRUE(m_source.isListening());
    }

    QStringList settle()
    {
        const int expected = m_markers + 1;
        m_x.tap(kMarker);
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_markers >= expected; }, kHotkeyWaitMs));
        // Runs the reports still queued as posted calls, so none is left for the next settle().
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        // Hands over the list and leaves it empty, so a test can settle more than once.
        return std::exchange(m_reports, {});
    }

    XTestDisplay m_x;
    X11KeyEventSource m_source;
    // Holds on to m_source, so it is declared after it and destroyed before it.
    GlobalHotkeyMonitor m_monitor{m_source};
    QObject m_context;
    QStringList m_reports;
    int m_markers = 0;
};

using TestKeys::kDownUp;

TEST_F(X11HotkeyTest, OrdinaryKeyReportsOnePressAndOneReleaseEvenWhenHeld)
{
    arm(kSpaceCode, false);
    m_x.press(kSpaceCode);
    m_x.press(kSpaceCode);
    m_x.press(kSpaceCode);
    m_x.release(kSpaceCode);
    EXPECT_EQ(settle(), kDownUp);
}

TEST_F(X11HotkeyTest, ModifierAsPushToTalkKey)
{
    arm(M::kRightCtrl, true);
    m_x.press(M::kRightCtrl);
    m_x.release(M::kRightCtrl);
    EXPECT_EQ(settle(), kDownUp);

    // The other Ctrl key must not count as the armed one.
    m_x.tap(M::kLeftCtrl);
    EXPECT_EQ(settle(), QStringList{});
}

TEST_F(X11HotkeyTest, SuperHeldAtReleaseStillEndsThePress)
{
    arm(kSpaceCode, false);
    m_x.press(kSpaceCode);
    // Super goes down only after the press was reported, so the release must still give its up.
    m_x.press(M::kLeftSuper);
    m_x.release(kSpaceCode);
    m_x.release(M::kLeftSuper);
    EXPECT_EQ(settle(), kDownUp);
}

TEST_F(X11HotkeyTest, SuperHeldAtPressIsNotAPushToTalkPress)
{
    arm(kSpaceCode, false);
    m_x.press(M::kLeftSuper);
    m_x.tap(kSpaceCode);
    m_x.release(M::kLeftSuper);
    EXPECT_EQ(settle(), QStringList{});
}

TEST_F(X11HotkeyTest, ReleasingTheArmedModifierWhileItsTwinIsHeld)
{
    arm(M::kRightSuper, true);
    // A held Super blocks a press of Space, but must not block an armed Super key.
    m_x.press(M::kLeftSuper);
    m_x.press(M::kRightSuper);
    m_x.release(M::kRightSuper);
    m_x.release(M::kLeftSuper);
    EXPECT_EQ(settle(), kDownUp);
}

} // namespace
