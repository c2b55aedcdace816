#include "CompanionStates.h"
#include "Features/Indicator/CapsuleRow.h"
#include "Features/Indicator/IndicatorView.h"
#include "Features/Indicator/OverlayWindowController.h"
#include "Features/Indicator/PulseRing.h"
#include "Platform/Fake/FakeCompositorStatus.h"
#include "Platform/Fake/FakeOverlayWindowHints.h"
#include "Platform/Fake/FakeWindowLooks.h"
#include "Platform/Overlay/X11WindowLooks.h"
#include "Platform/UserDefaults.h"
#include "ServerLooks.h"
#include "Shared/Styles/DSEnter.h"
#include "Shared/Styles/DSPulseClock.h"
#include "Shared/Styles/DSReduceMotion.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cmath>
#include <optional>

namespace {

using Id = CapsuleElement::Id;

constexpr int kLooksCeilingMs = 10000;

// Counts the paints that reach into an area of the row.
class PaintsInto : public QObject
{
public:
    QRect area;
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && static_cast<QPaintEvent*>(event)->region().intersects(area)) {
            ++count;
        }
        return false;
    }
};

// The resting agent's capsule in the overlay's own panel on the X server, its pulse on a clock the
// test moves one look at a time.
class CapsulePulseLooksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!qtXcb()) {
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";
        }
        DSReduceMotion::instance().setOverride(true);
        // The first look of a cycle.
        const qint64 look = PulseRing::look(DSPulseClock::referenceSeconds(QDateTime::currentDateTimeUtc()));
        m_firstLook = (look / PulseRing::kSteps + 1) * PulseRing::kSteps;
        m_now = timeOf(m_firstLook);
    }

    void TearDown() override { DSReduceMotion::instance().setOverride(std::nullopt); }

    // Shows the capsule with the looks the factory makes, and puts its row on the test's clock.
    CapsuleRow* showCapsule(const WindowLooksFactory& looks)
    {
        m_model.onAgentSwitchTapped = [] {};
        m_model.onAgentMuteTapped = [] {};
        setCompanionOn(m_model, true);
        m_overlay.setWindowHints(m_hints);
        m_overlay.setWindowLooks(looks);
        m_overlay.showAgentCapsule();
        const OverlayPanel& panel = m_overlay.capsulePanel().panel();
        if (!QTest::qWaitFor([&] { return m_overlay.capsulePanel().isShown(); }, kLooksCeilingMs) ||
            !QTest::qWaitForWindowExposed(panel.windowHandle())) {
            return nullptr;
        }
        CapsuleRow* row = panel.findChild<IndicatorView*>()->capsuleRow();
        // The row fades in as it comes; the test's clock runs once it is in.
        const auto entered = [row] {
            const auto* entrance = row ? row->findChild<DSEnter*>() : nullptr;
            return row && (!entrance || entrance->isFinished());
        };
        if (!QTest::qWaitFor(entered, kLooksCeilingMs)) {
            return nullptr;
        }
        row->setClock([this] { return m_now; });
        m_row = row;
        m_paints.area = row->element(Id::AgentStop)->frame.toAlignedRect();
        row->installEventFilter(&m_paints);
        return row;
    }

    // The capsule with looks the X server keeps, recorded as the row uses them.
    CapsuleRow* showCapsuleWithServerLooks(RecordedLooks*& looks)
    {
        return showCapsule([&looks] {
            auto made = std::make_unique<RecordedLooks>(X11WindowLooks::create());
            looks = made.get();
            return made;
        });
    }

    static double timeOf(qint64 look)
    {
        return (double(look) + 0.5) * PulseRing::kPeriod / PulseRing::kSteps;
    }

    const QWindow& window() const { return *m_overlay.capsulePanel().panel().windowHandle(); }

    // Moves the clock to the next look and waits for the row to bring it on screen, from the
    // kept looks or by drawing it.
    bool nextLook(const RecordedLooks* looks)
    {
        const qsizetype shown = looks ? looks->shown.size() : 0;
        const int paints = m_paints.count;
        m_now = timeOf(++m_look + m_firstLook);
        return QTest::qWaitFor(
            [&] { return (looks && looks->shown.size() > shown) || m_paints.count > paints; },
            kLooksCeilingMs);
    }

    // Steps the clock until the kept looks show, then through a whole cycle, in which the ring
    // makes the window draw nothing: each step's pixels in the window, from the kept look, against
    // the window's own drawing of the same moment.
    void expectKeptLooksDrawnAsTheWindowDrawsThem(RecordedLooks& looks)
    {
        looks.shown.clear();
        const qint64 start = m_look;
        while (looks.shown.isEmpty()) {
            ASSERT_TRUE(nextLook(&looks));
            ASSERT_LT(m_look - start, 4 * PulseRing::kSteps) << "the kept looks never showed";
        }
        const int paints = m_paints.count;
        std::vector<QImage> copied(PulseRing::kSteps);
        for (int step = 0; step < PulseRing::kSteps; ++step) {
            ASSERT_TRUE(nextLook(&looks));
            const qint64 index = (m_firstLook + m_look) % PulseRing::kSteps;
            ASSERT_EQ(looks.shown.back(), index);
            copied[std::size_t(index)] = serverPixels(window(), looks.area);
        }
        EXPECT_EQ(m_paints.count, paints) << "the kept looks drew the ring";
        EXPECT_NE(copied.front(), copied[PulseRing::kSteps / 2]) << "the ring moves";
        for (int step = 0; step < PulseRing::kSteps; ++step) {
            const qint64 look = m_firstLook + m_look - PulseRing::kSteps + 1 + step;
            const std::size_t index = std::size_t(look % PulseRing::kSteps);
            SCOPED_TRACE(index);
            m_now = timeOf(look);
            m_row->window()->repaint();
            const QImage drawn = serverPixels(window(), looks.area);
            ASSERT_FALSE(drawn.isNull());
            EXPECT_EQ(copied[index], drawn);
        }
    }

    void expectEveryStepDrawn()
    {
        for (int step = 0; step < 2 * PulseRing::kSteps; ++step) {
            const int paints = m_paints.count;
            ASSERT_TRUE(nextLook(nullptr));
            EXPECT_GT(m_paints.count, paints);
        }
    }

    QTemporaryDir m_dir;
    UserDefaults m_defaults{m_dir.filePath("Kestro.conf")};
    RecordingOverlayModel m_model;
    // A compositor draws the screen: the panel is not cut to its outline.
    FakeOverlayWindowHints m_hints;
    OverlayWindowController m_overlay{m_model, nullptr, m_defaults};
    PaintsInto m_paints;
    CapsuleRow* m_row = nullptr;
    qint64 m_firstLook = 0;
    qint64 m_look = 0;
    double m_now = 0;
};

} // namespace

// Once the capsule rests, its stop button's ring steps from the looks the X server keeps, made
// once: each step shows in the window exactly as the window draws that moment itself, and the ring
// no longer makes the window draw.
TEST_F(CapsulePulseLooksTest, TheKeptLooksShowTheRingAsTheWindowDrawsIt)
{
    RecordedLooks* looks = nullptr;
    CapsuleRow* row = showCapsuleWithServerLooks(looks);
    ASSERT_TRUE(row);
    ASSERT_TRUE(looks);
    expectKeptLooksDrawnAsTheWindowDrawsThem(*looks);
    EXPECT_EQ(looks->keeps, 1);
}

// The capsule is drawn anew under the ring: the pointer comes over it, or it loses its buttons.
// The looks are made again, and again show the ring as the window draws it.
TEST_F(CapsulePulseLooksTest, AChangeUnderTheRingMakesItsLooksAgain)
{
    RecordedLooks* looks = nullptr;
    CapsuleRow* row = showCapsuleWithServerLooks(looks);
    ASSERT_TRUE(row);
    expectKeptLooksDrawnAsTheWindowDrawsThem(*looks);

    int keeps = looks->keeps;
    row->hover(true);
    expectKeptLooksDrawnAsTheWindowDrawsThem(*looks);
    EXPECT_GT(looks->keeps, keeps);

    keeps = looks->keeps;
    m_model.onAgentSwitchTapped = nullptr;
    m_model.onAgentMuteTapped = nullptr;
    m_model.setMicAmplitude(0.1f);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row->element(Id::AgentMuteButton); }, kLooksCeilingMs));
    m_paints.area = row->element(Id::AgentStop)->frame.toAlignedRect();
    expectKeptLooksDrawnAsTheWindowDrawsThem(*looks);
    EXPECT_GT(looks->keeps, keeps);
}

// Where the window takes no kept looks the row draws every step of the ring itself, and stops
// asking for looks to be kept.
TEST_F(CapsulePulseLooksTest, AWindowThatTakesNoLooksDrawsTheRingItself)
{
    FakeWindowLooks* looks = nullptr;
    CapsuleRow* row = showCapsule([&looks] {
        auto made = std::make_unique<FakeWindowLooks>();
        made->setRefuses(true);
        looks = made.get();
        return made;
    });
    ASSERT_TRUE(row);
    expectEveryStepDrawn();
    EXPECT_EQ(looks->keeps(), 1);
    EXPECT_TRUE(looks->shown().isEmpty());
}

// Without a compositor the panel is cut to its outline, which never showed the half-transparent
// ring: the stop button rests without it, its clock stands still, and no step of the ring's cycle
// is kept by the server or shown from its looks.
TEST_F(CapsulePulseLooksTest, APanelCutToItsOutlineRestsWithoutTheRing)
{
    FakeCompositorStatus compositor(false);
    m_overlay.followCompositor(compositor);
    RecordedLooks* looks = nullptr;
    CapsuleRow* row = showCapsuleWithServerLooks(looks);
    ASSERT_TRUE(row);
    ASSERT_TRUE(m_overlay.capsulePanel().panel().isShaped());
    EXPECT_EQ(row->element(Id::AgentStop)->motion, CapsuleElement::Motion::Still);
    EXPECT_EQ(row->frameInterval(), std::chrono::milliseconds(0));
    for (int step = 0; step < 2 * PulseRing::kSteps; ++step) {
        m_now = timeOf(++m_look + m_firstLook);
        QTest::qWait(PulseRing::kStepMs);
    }
    EXPECT_EQ(looks->keeps, 0);
    EXPECT_TRUE(looks->shown.isEmpty());
}
