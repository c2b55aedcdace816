#pragma once

#include <QWidget>

#include <functional>

class OnbPrimaryButton;

// The wizard's introduction of the meeting secretary: three numbered points beside an
// illustration, and "Продолжить".
class OnboardingSecretaryIntroView : public QWidget
{
    Q_OBJECT

public:
    OnboardingSecretaryIntroView(std::function<void()> onNext, std::function<void()> onBack,
                                 QWidget* parent = nullptr);

    OnbPrimaryButton* continueButton() const { return m_continue; }

private:
    OnbPrimaryButton* m_continue;
};
