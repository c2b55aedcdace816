#pragma once

#include "Features/Onboarding/MicCapture.h"
#include "Features/Onboarding/OnboardingHandsOnSteps.h"

// The wizard's hands-on steps as they run on the desktop: the microphone check over the sound
// server's microphones (`catalog`, one fresh device per recording from `makeDevice`), the
// push-to-talk key step and the two trials. The catalogue must outlive every step it builds.
class OnboardingChecksSteps : public OnboardingHandsOnSteps
{
public:
    OnboardingChecksSteps(AudioSourceCatalog& catalog, MicCapture::DeviceFactory makeDevice);

    QWidget* micTest(std::function<void()> onNext, std::function<void()> onBack) override;
    QWidget* hotkeyTest(std::function<void(const QSet<int>&)> onNext, std::function<void()> onBack) override;
    QWidget* tryStep(const TrySetup& setup, OnboardingDictation& dictation, std::function<void()> onNext,
                     std::function<void()> onSkip, std::function<void()> onBack) override;

private:
    AudioSourceCatalog& m_catalog;
    MicCapture::DeviceFactory m_makeDevice;
};
