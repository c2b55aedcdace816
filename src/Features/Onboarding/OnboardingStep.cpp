/*
 * Maps the wizard's steps to its three stages and gives each stage its translated title, with
 * plain functions that keep no state.
 */
#include "Features/Onboarding/OnboardingStep.h"

#include <QCoreApplication>

QString onbSectionTitle(OnbSection section)
{
    switch (section) {
    case OnbSection::signUp:
        return QCoreApplication::translate("Onboarding", "Регистрация");
    case OnbSection::setup:
        return QCoreApplication::translate("Onboarding", "Настройка");
    case OnbSection::tryIt:
        return QCoreApplication::translate("Onboarding", "Попробовать");
    }
    // Reached only by a value outside the enumeration; with no default label, a compiler can warn
    // about a stage left out above.
    return {};
}

std::optional<OnbSection> onbSectionFromRaw(int raw)
{
    // The bounds are the values of signUp and tryIt: 2 gives tryIt, 3 and -1 give none. A further
    // stage needs a higher upper bound.
    if (raw < 0 || raw > 2) {
        return std::nullopt;
    }
    return static_cast<OnbSection>(raw);
}

OnbSection onbSectionOf(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::discovery:
    case OnboardingStep::useCase:
        return OnbSection::signUp;
    case OnboardingStep::setup:
    case OnboardingStep::micTest:
    case OnboardingStep::hotkeyTest:
        return OnbSection::setup;
    case OnboardingStep::tryDictation:
    case OnboardingStep::tryCommand:
    case OnboardingStep::secretary:
    case OnboardingStep::ready:
        return OnbSection::tryIt;
    }
    return OnbSection::signUp;
}
