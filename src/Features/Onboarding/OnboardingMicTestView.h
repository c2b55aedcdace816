#pragma once

#include "Features/Onboarding/MicCapture.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class MicLevelCard;
class MicPickerPopover;
class OnbPrimaryButton;
class OnbSecondaryButton;

// The wizard's microphone check: the user says something and watches the level card react, may
// switch to another microphone through "Сменить микрофон", and goes on with "Всё слышно, дальше"
// (always enabled). The step owns its capture: it records while the step is shown and stops when
// it is hidden or destroyed; every new step view starts a fresh capture with the list closed.
// Nothing about the level or the chosen microphone is handed back.
class OnboardingMicTestView : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    OnboardingMicTestView(AudioSourceCatalog& catalog, MicCapture::DeviceFactory makeDevice, Action onNext,
                          Action onBack, QWidget* parent = nullptr);
    ~OnboardingMicTestView() override;

    MicCapture& capture() const { return *m_mic; }
    MicLevelCard* levelCard() const { return m_levelCard; }
    OnbSecondaryButton* changeButton() const { return m_change; }
    OnbPrimaryButton* continueButton() const { return m_continue; }
    // The open microphone list, if any.
    MicPickerPopover* picker() const;
    void openPicker();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeLeftColumn();
    QWidget* makeRightPanel();

    Action m_onNext;
    Action m_onBack;
    MicCapture* m_mic;
    MicLevelCard* m_levelCard = nullptr;
    OnbSecondaryButton* m_change = nullptr;
    OnbPrimaryButton* m_continue = nullptr;
    QPointer<MicPickerPopover> m_picker;
};
