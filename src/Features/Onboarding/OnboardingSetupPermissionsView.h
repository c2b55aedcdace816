#pragma once

#include "Core/Base/OffThreadCheck.h"
#include "Services/System/DictationPermissions.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

class OnbPermissionRow;
class OnbPrimaryButton;
class PermissionsWalkthrough;
class PermissionsWalkthroughStage;

// The wizard's permission step: one row for typing into other applications (an X11 session with
// XTEST and XInput2, and the accessibility bus on) and one for the microphone (a device exists and
// opens), each checked for real, a walkthrough of the Linux settings beside them, and "Продолжить",
// enabled once both are granted. While one is missing the step checks again every 0.5 s; a flag
// that turned true stays true while the step exists. Nothing is stored. The checks run on a worker
// of the step's and never overlap; the rows take each result once it is there (checked()).
class OnboardingSetupPermissionsView : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto kPollInterval = std::chrono::milliseconds(500);

    OnboardingSetupPermissionsView(DictationPermissions& permissions, std::function<void()> onNext,
                                   std::function<void()> onBack, QWidget* parent = nullptr);
    ~OnboardingSetupPermissionsView() override;

    std::array<bool, 2> granted() const { return m_granted; }
    bool bothGranted() const { return m_granted[0] && m_granted[1]; }
    bool isPolling() const { return m_poll.isActive(); }

    OnbPermissionRow* accessibilityRow() const { return m_accessibilityRow; }
    OnbPermissionRow* microphoneRow() const { return m_microphoneRow; }
    OnbPrimaryButton* continueButton() const { return m_continue; }
    PermissionsWalkthrough& walkthrough() const { return *m_walkthrough; }

    // One tick of the poll: checks again; the poll stops once a check finds both granted.
    void pollTick();
    bool isChecking() const { return m_check.isRunning(); }

Q_SIGNALS:
    // A check's result is shown.
    void checked();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    static QString microphonePurpose();
    void checkCurrentStatus();
    void showStatus(const DictationPermissions::Status& status);
    void requestAccessibility();
    void requestMicrophone();
    void startPermissionPoll();
    void showGranted();

    DictationPermissions& m_permissions;
    std::array<bool, 2> m_granted{false, false};
    QTimer m_poll;
    PermissionsWalkthrough* m_walkthrough;
    OnbPermissionRow* m_accessibilityRow;
    OnbPermissionRow* m_microphoneRow;
    OnbPrimaryButton* m_continue;
    // Last: it waits for the check in flight before the rest goes.
    OffThreadCheck<DictationPermissions::Status> m_check;
};
