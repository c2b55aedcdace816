/*
 * Puts one wizard step over fake system probes whose answers are set before the step is built. The
 * live host shows the bare step, while the still builds the complete wizard over such a host's
 * permissions and keeps only its picture.
 */
#include "OnboardingPreviewHost.h"

#include "Features/Onboarding/OnboardingContainerView.h"
#include "Features/Onboarding/OnboardingDiscoveryView.h"
#include "Features/Onboarding/OnboardingReadyView.h"
#include "Features/Onboarding/OnboardingSecretaryIntroView.h"
#include "Features/Onboarding/OnboardingSetupPermissionsView.h"
#include "Features/Onboarding/OnboardingUseCaseView.h"
#include "Shared/OnboardingKit/Onb.h"

#include "PreviewOnboardingKeys.h"

#include <QLabel>
#include <QVBoxLayout>

OnboardingPreviewHost::OnboardingPreviewHost(OnboardingStep step, Desktop desktop, QWidget* parent)
    : QWidget(parent)
{
    m_session.capabilities.sessionType = SessionCapabilities::SessionType::X11;
    m_session.capabilities.x11Display = true;
    m_session.capabilities.xTest = true;
    m_session.capabilities.xInput2 = true;
    m_bus.enabled = true;
    // Both parts of the microphone status follow one choice: both true when granted, both false
    // when missing. The setup page receives permissions built over this probe, so the status must
    // be set before buildStep().
    m_microphone.status = {desktop == Desktop::granted, desktop == Desktop::granted};
    setFixedSize(Onb::windowSize.width(), Onb::windowSize.height() - Onb::topBarHeight);
    // The wizard's own white ground under the step.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildStep(step));
}

QWidget* OnboardingPreviewHost::buildStep(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::useCase:
        return new OnboardingUseCaseView([] {}, [] {});
    case OnboardingStep::setup:
        return new OnboardingSetupPermissionsView(
            m_permissions, [] {}, [] {});
    case OnboardingStep::secretary:
        return new OnboardingSecretaryIntroView([] {}, [] {});
    case OnboardingStep::ready:
        return new OnboardingReadyView(
            QStringLiteral("Space"), [] {}, [] {}, [] {});
    // Any step without a case of its own shows the discovery page.
    default:
        return new OnboardingDiscoveryView([] {});
    }
}

QWidget* OnboardingPreviewHost::wizardStill(OnboardingStep step)
{
    // The host is used only for its permissions. It and the keys are declared before the wizard,
    // so they are destroyed after it.
    OnboardingPreviewHost desktop(step);
    PreviewOnboardingKeys keys;
    OnboardingContainerView wizard({keys, desktop.m_permissions, nullptr, nullptr, {}}, step);
    wizard.resize(Onb::windowSize);
    auto* still = new QLabel;
    // The grab copies the wizard into a pixmap, so the label stays valid after the locals are
    // gone.
    still->setPixmap(wizard.grab());
    return still;
}
