/*
 * Exercises the hotkey step as a whole widget, first untouched and then with keys injected through
 * XTest. Injected presses travel through the X server to the focused window, then to the step's
 * monitor, the keyboard drawing and the hint texts, so the checks run the event loop until the
 * state arrives. The second test skips itself where no usable X server is present.
 */
#include "Features/Onboarding/HotkeyMonitor.h"
#include "Features/Onboarding/KKey.h"
#include "Features/Onboarding/OnboardingHotkeyTestView.h"
#include "Features/Onboarding/OnboardingKeyboardLayout.h"
#include "Features/Onboarding/OnboardingKeyboardView.h"
#include "Platform/ModifierKeyMapping.h"
#include "Shared/OnboardingKit/OnbKeyBadge.h"
#include "Shared/OnboardingKit/OnbPrimaryButton.h"
#include "XTestDisplay.h"

#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int kHotkeyWaitMs = 10000;

// Scans the rows for the cap that carries the code; an unknown code gives an empty cap, static so
// that the returned reference stays valid.
const KKey& capOf(int code)
{
    for (const QList<KKey>& row : OnboardingKeyboardLayout::rows()) {
        for (const KKey& key : row) {
            if (key.keyCodes.contains(code)) {
                return key;
            }
        }
    }
    static const KKey none(QString(), {});
    return none;
}

} // namespace

TEST(HotkeyStepTest, BeforeAnyKeyTheStepRecommendsAKeyAndCannotContinue)
{
    int nexts = 0;
    int backs = 0;
    OnboardingHotkeyTestView step([&](const QSet<int>&) { ++nexts; }, [&] { ++backs; });
    EXPECT_EQ(step.hintLead(), QStringLiteral("Рекомендуем"));
    EXPECT_EQ(step.hintBadge()->text(), QStringLiteral("Правый Ctrl"));
    EXPECT_EQ(step.hintTail(), QStringLiteral("— удобно зажимать одним пальцем."));
    EXPECT_FALSE(step.continueButton()->isEnabled());
    step.continueButton()->click();
    EXPECT_EQ(nexts, 0);
}

// Keys typed on the X server light the drawing, name the choice and reach the focused widgets;
// Continue hands the keys held together at the last press.
TEST(HotkeyStepTest, ChoosesKeysTypedThroughXTest)
{
    XTestDisplay x;
    // A reachable X server is not enough: if Qt runs on another platform plugin, the window is not
    // an X window and injected keys cannot reach it.
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !x.isUsable() ||
        QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "needs an X server with XTest (run under xvfb-run -a)";
    }
    std::optional<QSet<int>> handed;
    int backs = 0;
    OnboardingHotkeyTestView step([&](const QSet<int>& keys) { handed = keys; }, [&] { ++backs; });
    step.resize(1080, 680);
    step.show();
    step.activateWindow();
    // XTest keys go to whichever window has the focus, so the step must be active before the first
    // press.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&step, kHotkeyWaitMs));
    ASSERT_TRUE(step.monitor().isWatching());

    x.press(ModifierKeyMapping::kLeftSuper);
    x.press(57);
    ASSERT_TRUE(QTest::qWaitFor([&] { return step.monitor().selected().size() == 2; }, kHotkeyWaitMs));
    EXPECT_EQ(step.monitor().selected(), (QSet<int>{125, 57}));
    EXPECT_EQ(step.hintBadge()->text(), QStringLiteral("Space"));
    EXPECT_EQ(step.hintLead(), QStringLiteral("Вы выбрали"));
    EXPECT_EQ(step.hintTail(), QStringLiteral("— зажимайте её и говорите."));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return step.keyboard()->heldAmount(capOf(57)) == 1.0; }, kHotkeyWaitMs));
    EXPECT_EQ(step.keyboard()->chosenAmount(capOf(57)), 1.0);
    EXPECT_EQ(step.keyboard()->chosenAmount(capOf(30)), 0.0);
    // The centres of codes 125 and 57 are 114 and 366; their mean is 240, so the expected scroll
    // is 240 - 240 = 0.
    EXPECT_EQ(step.monitor().scrollX(), 240 - (114 + 366) / 2.0);

    x.release(57);
    x.release(ModifierKeyMapping::kLeftSuper);
    ASSERT_TRUE(QTest::qWaitFor([&] { return step.monitor().pressed().isEmpty(); }, kHotkeyWaitMs));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return step.keyboard()->heldAmount(capOf(57)) == 0.0; }, kHotkeyWaitMs));
    // Releasing clears the held highlight but not the chosen one, which is why Continue stays
    // enabled with no key down.
    EXPECT_EQ(step.keyboard()->chosenAmount(capOf(57)), 1.0);
    EXPECT_TRUE(step.continueButton()->isEnabled());

    // Space went to the window's widgets without pressing a button.
    EXPECT_EQ(backs, 0);
    EXPECT_FALSE(handed);
    step.continueButton()->click();
    ASSERT_TRUE(handed);
    EXPECT_EQ(*handed, (QSet<int>{125, 57}));

    step.hide();
    EXPECT_FALSE(step.monitor().isWatching());
}
