#include "Features/Indicator/CapsuleRow.h"
#include "Features/Indicator/IndicatorView.h"
#include "Features/Indicator/OverlayWindowController.h"
#include "Platform/Fake/FakeClipboard.h"
#include "Platform/FakeX11/FakeActiveWindowTracker.h"
#include "Platform/Overlay/X11OverlayWindowHints.h"
#include "Platform/UserDefaults.h"
#include "Platform/X11/X11CompositorStatus.h"
#include "Services/IndicatorControl/MeetingIndicator.h"
#include "X11FocusProbe.h"
#include "XTestDisplay.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

constexpr int kStopCeilingMs = 10000;

// A meeting's capsule on the real X server, as the application shows it: the meeting indicator puts
// the overlay into meeting mode while the microphone's level keeps coming, and the pointer clicks
// the red stop button where the screen shows it.
class MeetingCapsuleClickTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (!X11FocusProbe::available() || !m_pointer.isUsable()) {
            GTEST_SKIP() << "needs an X server with XTest (run under xvfb-run)";
        }
        m_overlay.emplace(m_states.model(), &m_tracker, m_defaults);
        m_overlay->setWindowHints(m_hints);
        // Following the display's compositor (none under Xvfb) cuts the panel to its outline.
        if (GetParam()) {
            m_compositor.emplace();
            m_overlay->followCompositor(*m_compositor);
        }
        m_indicator.setController(&m_states);
        QObject::connect(&m_levels, &QTimer::timeout, &m_indicator, [this] {
            m_indicator.setLevel(m_levelUp ? 0.6f : 0.1f);
            m_levelUp = !m_levelUp;
        });
        m_levels.start(20);
    }

    XTestDisplay m_pointer;
    FakeClipboard m_clipboard;
    RecordingStateController m_states{m_clipboard};
    FakeActiveWindowTracker m_tracker;
    X11OverlayWindowHints m_hints;
    QTemporaryDir m_dir;
    UserDefaults m_defaults{m_dir.filePath("Kestro.conf")};
    std::optional<X11CompositorStatus> m_compositor;
    std::optional<OverlayWindowController> m_overlay;
    MeetingIndicator m_indicator;
    QTimer m_levels;
    bool m_levelUp = false;
};

} // namespace

// The capsule that showed a dictation being processed, narrower and letting clicks through, widens
// into the meeting's: the whole meeting capsule takes clicks, its stop button at the far end too.
TEST_P(MeetingCapsuleClickTest, AClickOnTheStopButtonOfTheWidenedCapsuleStopsTheMeeting)
{
    const OverlayPanel& panel = m_overlay->capsulePanel().panel();
    m_states.model().setState(OverlayState::processing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_overlay->capsulePanel().isShown(); }, kStopCeilingMs));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.windowHandle()));
    ASSERT_TRUE(panel.isClickThrough());
    const int processingWidth = panel.width();
    m_states.model().setState(OverlayState::hidden());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !m_overlay->capsulePanel().panel().isVisible(); }, kStopCeilingMs));
    int stops = 0;
    m_indicator.begin([&] { ++stops; }, [] {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_overlay->capsulePanel().isShown(); }, kStopCeilingMs));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.windowHandle()));
    auto* view = panel.findChild<IndicatorView*>();
    ASSERT_TRUE(view);
    CapsuleRow* row = view->capsuleRow();
    ASSERT_TRUE(row);
    // The capsule settles at its meeting width with the stop button in it.
    std::optional<CapsuleElement> stop;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            stop = row->element(CapsuleElement::Id::MeetingStop);
            return stop && row->rect().contains(stop->frame.toAlignedRect()) &&
                   panel.geometry().width() == row->sizeHint().width();
        },
        kStopCeilingMs));
    ASSERT_LT(processingWidth, panel.width());
    ASSERT_FALSE(panel.isClickThrough());
    const QPoint centre = row->mapToGlobal(stop->frame.center().toPoint());
    // The pointer rests on the button a moment before it clicks, as a user's does.
    m_pointer.movePointer(centre.x(), centre.y());
    X11FocusProbe::sync();
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->underMouse(); }, kStopCeilingMs));
    m_pointer.pressButton();
    m_pointer.releaseButton();
    X11FocusProbe::sync();
    EXPECT_TRUE(QTest::qWaitFor([&] { return stops == 1; }, kStopCeilingMs));
    EXPECT_EQ(stops, 1);
}

INSTANTIATE_TEST_SUITE_P(Compositor, MeetingCapsuleClickTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("ShapedWithoutACompositor")
                                               : std::string("Unshaped");
                         });
