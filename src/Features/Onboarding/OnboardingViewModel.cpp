/*
 * Moves the wizard between steps. The order is written out in two static switches, nextStep and
 * previousStep, which must stay mirror images of each other. advance and goBack look up the
 * neighbour and stop at the ends, while jump takes any step. All three change the step through
 * setStep, which also sends the signal.
 */
#include "Features/Onboarding/OnboardingViewModel.h"

#include "Core/Base/AssignAndEmit.h"

#include <algorithm>

OnboardingViewModel::OnboardingViewModel(OnboardingStep initialStep, QObject* parent)
    : QObject(parent), m_step(initialStep)
{}

// The zero-based place in kOnboardingSteps, found by a linear search. A step absent from that
// array would give stepCount(), one past the last valid index.
int OnboardingViewModel::stepIndex() const
{
    return int(std::find(kOnboardingSteps.begin(), kOnboardingSteps.end(), m_step) -
               kOnboardingSteps.begin());
}

OnboardingStep OnboardingViewModel::nextStep(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::discovery:
        return OnboardingStep::useCase;
    case OnboardingStep::useCase:
        return OnboardingStep::setup;
    case OnboardingStep::setup:
        return OnboardingStep::micTest;
    case OnboardingStep::micTest:
        return OnboardingStep::hotkeyTest;
    case OnboardingStep::hotkeyTest:
        return OnboardingStep::tryDictation;
    case OnboardingStep::tryDictation:
        return OnboardingStep::tryCommand;
    case OnboardingStep::tryCommand:
        return OnboardingStep::secretary;
    // The last step is its own successor, which advance() recognises as the end.
    case OnboardingStep::secretary:
    case OnboardingStep::ready:
        return OnboardingStep::ready;
    }
    // Reached only by a value outside the enumerators. Without a default case the compiler can
    // warn when a new step is not handled.
    return step;
}

std::optional<OnboardingStep> OnboardingViewModel::previousStep(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::discovery:
        return std::nullopt;
    case OnboardingStep::useCase:
        return OnboardingStep::discovery;
    case OnboardingStep::setup:
        return OnboardingStep::useCase;
    case OnboardingStep::micTest:
        return OnboardingStep::setup;
    case OnboardingStep::hotkeyTest:
        return OnboardingStep::micTest;
    case OnboardingStep::tryDictation:
        return OnboardingStep::hotkeyTest;
    case OnboardingStep::tryCommand:
        return OnboardingStep::tryDictation;
    case OnboardingStep::secretary:
        return OnboardingStep::tryCommand;
    case OnboardingStep::ready:
        return OnboardingStep::secretary;
    }
    return std::nullopt;
}

void OnboardingViewModel::advance()
{
    const OnboardingStep next = nextStep(m_step);
    if (next == m_step) {
        return;
    }
    setStep(next);
}

void OnboardingViewModel::goBack()
{
    // An empty result marks the first step, the one with nothing before it.
    const std::optional<OnboardingStep> previous = previousStep(m_step);
    if (!previous) {
        return;
    }
    setStep(*previous);
}

void OnboardingViewModel::jump(OnboardingStep step)
{
    setStep(step);
}

void OnboardingViewModel::setStep(OnboardingStep step)
{
    assignAndEmit(this, m_step, step, &OnboardingViewModel::stepChanged);
}
