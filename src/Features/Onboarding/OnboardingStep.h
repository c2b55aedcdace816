#pragma once

#include <QString>

#include <array>
#include <optional>

// The wizard's nine steps, in the order they are shown.
enum class OnboardingStep
{
    discovery,
    useCase,
    setup,
    micTest,
    hotkeyTest,
    tryDictation,
    tryCommand,
    secretary,
    ready,
};

inline constexpr std::array<OnboardingStep, 9> kOnboardingSteps{
    OnboardingStep::discovery,  OnboardingStep::useCase,    OnboardingStep::setup,
    OnboardingStep::micTest,    OnboardingStep::hotkeyTest, OnboardingStep::tryDictation,
    OnboardingStep::tryCommand, OnboardingStep::secretary,  OnboardingStep::ready,
};

// The wizard's three stages, named by the top bar.
enum class OnbSection
{
    signUp = 0,
    setup = 1,
    tryIt = 2,
};

inline constexpr std::array<OnbSection, 3> kOnbSections{OnbSection::signUp, OnbSection::setup,
                                                        OnbSection::tryIt};

QString onbSectionTitle(OnbSection section);
// None for a raw value other than 0, 1 or 2.
std::optional<OnbSection> onbSectionFromRaw(int raw);
OnbSection onbSectionOf(OnboardingStep step);
