#pragma once

#include <QSet>
#include <QWidget>

#include <functional>

class DSLabel;
class HotkeyMonitor;
class OnbKeyBadge;
class OnbPrimaryButton;
class OnboardingKeyboardView;

// The wizard's push-to-talk key step: the user presses the key (or keys together) that shall start
// dictation; the on-screen keyboard lights the held keys and keeps the chosen ones filled, the hint
// line names the choice, and "Продолжить" hands the chosen Linux key codes on. Its key monitor
// watches while the step is shown and stops when it is hidden or destroyed; every new step view
// starts with nothing chosen. The step's controls never take the keyboard focus, so the key pressed
// to choose it never presses a button.
class OnboardingHotkeyTestView : public QWidget
{
    Q_OBJECT

public:
    using NextAction = std::function<void(const QSet<int>& keys)>;
    using BackAction = std::function<void()>;

    // The key the hint recommends before anything is chosen (the right Ctrl key).
    static int recommendedKey();

    OnboardingHotkeyTestView(NextAction onNext, BackAction onBack, QWidget* parent = nullptr);
    ~OnboardingHotkeyTestView() override;

    HotkeyMonitor& monitor() const { return *m_monitor; }
    OnbPrimaryButton* continueButton() const { return m_continue; }
    OnbKeyBadge* hintBadge() const { return m_badge; }
    // The hint line's two texts around the badge.
    QString hintLead() const;
    QString hintTail() const;
    OnboardingKeyboardView* keyboard() const { return m_keyboard; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeLeftColumn();
    QWidget* makeRightPanel();
    void followChoice();

    NextAction m_onNext;
    BackAction m_onBack;
    HotkeyMonitor* m_monitor;
    OnbPrimaryButton* m_continue = nullptr;
    OnbKeyBadge* m_badge = nullptr;
    DSLabel* m_lead = nullptr;
    DSLabel* m_tail = nullptr;
    QWidget* m_hint = nullptr;
    OnboardingKeyboardView* m_keyboard = nullptr;
};
