#pragma once

#include "Features/Onboarding/OnboardingDictation.h"
#include "Features/Onboarding/OnboardingStep.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class DSTween;
class DictationPermissions;
class OnbTopBar;
class OnboardingHandsOnSteps;
class OnboardingKeySettings;
class OnboardingViewModel;
class ShortcutBinding;
class QGraphicsOpacityEffect;

// The first-run wizard: the top bar over the current step, a new view for every step change
// (sliding in from 16 points to the right while it fades in and the step left fades out, 0.22 s),
// the push-to-talk key chosen on the key step applied to the preferences in memory with its label
// kept for the later steps, and the completion action run from the last step. It pins its window to the
// onboarding size while it is shown. It stores nothing itself.
class OnboardingContainerView : public QWidget
{
    Q_OBJECT

public:
    struct Collaborators
    {
        OnboardingKeySettings& keys;
        DictationPermissions& permissions;
        // Builds the microphone, key and trial steps; without it those steps are passed over in
        // the direction of travel.
        OnboardingHandsOnSteps* handsOn = nullptr;
        // The trials' bridge to dictation; without one they run as demonstrations.
        std::unique_ptr<OnboardingDictation> dictation;
        std::function<void()> onComplete;
        // The desktop's binding of the global keys (a Wayland desktop's shortcuts), asked for once
        // the key step's choice is applied; none where the session needs no binding.
        ShortcutBinding* shortcutBinding = nullptr;
    };

    explicit OnboardingContainerView(Collaborators collaborators,
                                     OnboardingStep initialStep = OnboardingStep::discovery,
                                     QWidget* parent = nullptr);
    ~OnboardingContainerView() override;

    OnboardingViewModel& viewModel() const { return *m_viewModel; }
    OnboardingDictation& dictation() const { return *m_dictation; }
    OnbTopBar* topBar() const { return m_topBar; }
    QWidget* currentStepView() const { return m_stepView; }
    QString currentHotkeyLabel() const { return m_hotkeyLabel; }

    // Applies the keys chosen on the key step: the key fields of the preferences (in memory) and
    // the label; then the desktop is asked to bind the key where it binds global keys itself.
    void applyHotkey(const QSet<int>& codes);

private:
    void showStep(OnboardingStep step);
    QWidget* buildStep(OnboardingStep step);
    QWidget* buildHandsOnStep(OnboardingStep step);
    void placeStep();
    void fadeOutLeavingStep();

    OnboardingKeySettings& m_keys;
    DictationPermissions& m_permissions;
    OnboardingHandsOnSteps* m_handsOn;
    std::unique_ptr<OnboardingDictation> m_dictation;
    std::function<void()> m_onComplete;
    ShortcutBinding* m_shortcutBinding;
    OnboardingViewModel* m_viewModel;
    OnbTopBar* m_topBar;
    QWidget* m_stage;
    QPointer<QWidget> m_stepView;
    QGraphicsOpacityEffect* m_stepFade = nullptr;
    DSTween* m_transition;
    QString m_hotkeyLabel;
    int m_direction = 1;
    int m_shownIndex = -1;
};
