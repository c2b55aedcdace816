#pragma once

#include "Features/Onboarding/OnboardingTryController.h"

#include <QWidget>

#include <functional>

class DSLabel;
class OnbPrimaryButton;
class OnbTextButton;
class OnboardingNotesPanel;
class OnboardingTryKeyArt;

// The wizard's dictation and command trials: on the left the back link, the heading, the phrase
// to say, the drawn push-to-talk key beside the status and its caption (or a red hint) and the
// "Продолжить" (only once done) and "Пропустить" buttons; on the right the notes window the text
// goes into. The trial runs while the view is shown; hiding or destroying the view ends it (a live
// take still held is stopped). The buttons never take the keyboard focus.
class OnboardingTryView : public QWidget
{
    Q_OBJECT

public:
    using Kind = OnboardingTryController::Kind;
    using Action = std::function<void()>;

    static constexpr quint16 kDefaultKeyCode = 97; // the right Ctrl key
    static constexpr bool kDefaultKeyUsesFlags = true;

    OnboardingTryView(Kind kind, const QString& keyLabel, quint16 keyCode, bool keyUsesFlags,
                      OnboardingDictation& dictation, Action onNext, Action onSkip, Action onBack,
                      QWidget* parent = nullptr);

    OnboardingTryController& trial() const { return *m_trial; }
    OnbPrimaryButton* continueButton() const { return m_continue; }
    OnbTextButton* skipButton() const { return m_skip; }
    OnboardingTryKeyArt* keyArt() const { return m_keyArt; }
    OnboardingNotesPanel* notesPanel() const { return m_notes; }
    DSLabel* statusTitleLabel() const { return m_statusTitle; }
    DSLabel* captionLabel() const { return m_caption; }
    // The caption is drawn in the hint's red while a hint shows.
    bool showsHint() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeLeftColumn(const QString& keyLabel);
    QWidget* makeStatusRow();
    void followTrial();

    Action m_onNext;
    Action m_onSkip;
    Action m_onBack;
    OnboardingTryController* m_trial;
    OnbPrimaryButton* m_continue = nullptr;
    OnbTextButton* m_skip = nullptr;
    OnboardingTryKeyArt* m_keyArt = nullptr;
    OnboardingNotesPanel* m_notes = nullptr;
    DSLabel* m_statusTitle = nullptr;
    DSLabel* m_caption = nullptr;
    bool m_shown = false;
};
