#pragma once

#include "Features/Onboarding/OnboardingStep.h"
#include "Platform/FakeX11/FakeAccessibilityBus.h"
#include "Platform/FakeX11/FakeSessionProbe.h"
#include "PreviewSupport/Main/PreviewMicrophoneProbe.h"
#include "Services/System/DictationPermissions.h"

#include <QWidget>

// One step of the first-run wizard as the wizard shows it under its top bar (1080 x 664), over a
// desktop whose permissions the preview chooses. The hands-on steps are not among them.
class OnboardingPreviewHost : public QWidget
{
    Q_OBJECT

public:
    enum class Desktop
    {
        granted,
        microphoneMissing,
    };

    explicit OnboardingPreviewHost(OnboardingStep step, Desktop desktop = Desktop::granted,
                                   QWidget* parent = nullptr);

    // A still of the whole wizard (top bar and step) at the onboarding window size. Shown live, the
    // wizard would pin the gallery's window to its own size.
    static QWidget* wizardStill(OnboardingStep step);

private:
    QWidget* buildStep(OnboardingStep step);

    PreviewMicrophoneProbe m_microphone;
    FakeSessionProbe m_session;
    FakeAccessibilityBus m_bus;
    DictationPermissions m_permissions{m_microphone, m_session, m_bus};
};
