#pragma once

#include "Features/Onboarding/OnboardingStep.h"

#include <QObject>

// Which step of the first-run wizard is on screen, and the three ways of changing it: forward and
// back along the fixed order, and a jump. Held in memory only: a wizard left unfinished starts at
// the first step next time. Main thread only.
class OnboardingViewModel : public QObject
{
    Q_OBJECT

public:
    explicit OnboardingViewModel(OnboardingStep initialStep = OnboardingStep::discovery,
                                 QObject* parent = nullptr);

    OnboardingStep step() const { return m_step; }
    OnbSection section() const { return onbSectionOf(m_step); }
    int stepIndex() const;
    static constexpr int stepCount() { return int(kOnboardingSteps.size()); }

    // Nothing happens on the last step.
    void advance();
    // Nothing happens on the first step.
    void goBack();
    // Always announced, also when `step` is the current one.
    void jump(OnboardingStep step);

    static OnboardingStep nextStep(OnboardingStep step);
    static std::optional<OnboardingStep> previousStep(OnboardingStep step);

signals:
    void stepChanged(OnboardingStep step);

private:
    void setStep(OnboardingStep step);

    OnboardingStep m_step;
};
