#pragma once

#include <QSet>
#include <QString>

#include <functional>

class OnboardingDictation;
class QWidget;

// Builds the wizard's hands-on steps (the microphone check, the push-to-talk key and the two
// trials), whose views need the desktop's keyboard and microphone. The container asks for a new
// view every time such a step comes on screen and owns it.
class OnboardingHandsOnSteps
{
public:
    enum class TryKind
    {
        dictation,
        command,
    };

    struct TrySetup
    {
        TryKind kind = TryKind::dictation;
        QString keyLabel;
        quint16 keyCode = 0;
        bool keyUsesFlags = false;
    };

    virtual ~OnboardingHandsOnSteps() = default;

    virtual QWidget* micTest(std::function<void()> onNext, std::function<void()> onBack) = 0;
    // `onNext` receives the Linux key codes held at the user's last key press.
    virtual QWidget* hotkeyTest(std::function<void(const QSet<int>&)> onNext,
                                std::function<void()> onBack) = 0;
    virtual QWidget* tryStep(const TrySetup& setup, OnboardingDictation& dictation,
                             std::function<void()> onNext, std::function<void()> onSkip,
                             std::function<void()> onBack) = 0;
};
