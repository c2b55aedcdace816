/*
 * Builds the hands-on step widgets, passing each the shared services it needs and the callbacks
 * that move the wizard. Each call creates a fresh widget without a parent, so the caller must take
 * ownership.
 */
#include "Features/Onboarding/OnboardingChecksSteps.h"

#include "Features/Onboarding/OnboardingHotkeyTestView.h"
#include "Features/Onboarding/OnboardingMicTestView.h"
#include "Features/Onboarding/OnboardingTryView.h"

OnboardingChecksSteps::OnboardingChecksSteps(AudioSourceCatalog& catalog,
                                             MicCapture::DeviceFactory makeDevice)
    : m_catalog(catalog), m_makeDevice(std::move(makeDevice))
{}

QWidget* OnboardingChecksSteps::micTest(std::function<void()> onNext, std::function<void()> onBack)
{
    // The factory is passed without a move, so it is still there when the user returns to this
    // step; the callbacks belong to this one view and are moved.
    return new OnboardingMicTestView(m_catalog, m_makeDevice, std::move(onNext), std::move(onBack));
}

QWidget* OnboardingChecksSteps::hotkeyTest(std::function<void(const QSet<int>&)> onNext,
                                           std::function<void()> onBack)
{
    return new OnboardingHotkeyTestView(std::move(onNext), std::move(onBack));
}

QWidget* OnboardingChecksSteps::tryStep(const TrySetup& setup, OnboardingDictation& dictation,
                                        std::function<void()> onNext, std::function<void()> onSkip,
                                        std::function<void()> onBack)
{
    // The two Kind types are separate enums, so the value is translated; anything but dictation
    // becomes a command trial.
    const OnboardingTryView::Kind kind = setup.kind == TryKind::dictation ? OnboardingTryView::Kind::dictation
                                                                          : OnboardingTryView::Kind::command;
    return new OnboardingTryView(kind, setup.keyLabel, setup.keyCode, setup.keyUsesFlags, dictation,
                                 std::move(onNext), std::move(onSkip), std::move(onBack));
}
