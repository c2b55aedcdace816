#include "Features/Onboarding/OnboardingSetupPermissionsView.h"

#include "Core/Base/LogCategory.h"
#include "Features/Onboarding/PermissionsWalkthrough.h"
#include "Features/Onboarding/PermissionsWalkthroughStage.h"
#include "Services/System/DictationPermissions.h"
#include "Shared/OnboardingKit/Onb.h"
#include "Shared/OnboardingKit/OnbBack.h"
#include "Shared/OnboardingKit/OnbPanelBackground.h"
#include "Shared/OnboardingKit/OnbPermissionRow.h"
#include "Shared/OnboardingKit/OnbPrimaryButton.h"
#include "Shared/OnboardingKit/OnbTitle.h"
#include "Shared/Styles/Controls/DSLabel.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

KESTRO_LOGGING_CATEGORY(lcOnboardingPermissions, "OnboardingPermissions")

OnboardingSetupPermissionsView::OnboardingSetupPermissionsView(DictationPermissions& permissions,
                                                               std::function<void()> onNext,
                                                               std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_permissions(permissions),
      m_walkthrough(new PermissionsWalkthrough([this] { return m_granted; }, {}, this)),
      m_accessibilityRow(new OnbPermissionRow(QStringLiteral("character.cursor.ibeam"),
                                              tr("Вставка текста в любое поле"), QString(), false,
                                              [this] { requestAccessibility(); })),
      m_microphoneRow(new OnbPermissionRow(QStringLiteral("mic"), tr("Микрофон"), microphonePurpose(), false,
                                           [this] { requestMicrophone(); })),
      m_continue(new OnbPrimaryButton(tr("Продолжить"))),
      m_check([this] { return m_permissions.check(); }, this,
              [this](const DictationPermissions::Status& status) { showStatus(status); })
{
    m_poll.setInterval(kPollInterval);
    connect(&m_poll, &QTimer::timeout, this, &OnboardingSetupPermissionsView::pollTick);

    auto* back = new OnbBack;
    connect(back, &OnbBack::clicked, this, [onBack = std::move(onBack)] { onBack(); });
    m_continue->setEnabled(false);
    connect(m_continue, &OnbPrimaryButton::clicked, this, [this, onNext = std::move(onNext)] {
        if (bothGranted()) {
            onNext();
        }
    });

    auto* column = new QWidget;
    column->setFixedWidth(Onb::leftColumn);
    auto* left = new QVBoxLayout(column);
    left->setContentsMargins(40, 22, 40, 32);
    left->setSpacing(0);
    left->addWidget(back, 0, Qt::AlignLeft);
    left->addSpacing(40);
    left->addWidget(
        new OnbTitle(tr("Настройте Kestro\nна своём компьютере"), tr("Два разрешения — и можно говорить")));
    left->addSpacing(32);
    left->addWidget(m_accessibilityRow);
    left->addSpacing(12);
    left->addWidget(m_microphoneRow);
    left->addStretch(1);
    left->addWidget(m_continue);

    auto* panel = new QWidget;
    auto* panelLayout = new QStackedLayout(panel);
    panelLayout->setStackingMode(QStackedLayout::StackAll);
    auto* stage = new PermissionsWalkthroughStage(*m_walkthrough);
    panelLayout->addWidget(stage);
    panelLayout->addWidget(new OnbPanelBackground);
    panelLayout->setCurrentWidget(stage);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(column);
    layout->addWidget(panel, 1);
    // The rows and the walkthrough take what the desktop allows as soon as the first check is back.
    m_check.start();
}

OnboardingSetupPermissionsView::~OnboardingSetupPermissionsView() = default;

QString OnboardingSetupPermissionsView::microphonePurpose()
{
    return tr("Чтобы Kestro слышал ваш голос и превращал его в текст");
}

void OnboardingSetupPermissionsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    checkCurrentStatus();
}

void OnboardingSetupPermissionsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_poll.stop();
}

void OnboardingSetupPermissionsView::checkCurrentStatus()
{
    m_check.start();
}

// Only ever turns a flag on: a permission withdrawn while the step shows goes unnoticed here. The
// poll runs while the step is on screen and one is missing.
void OnboardingSetupPermissionsView::showStatus(const DictationPermissions::Status& status)
{
    // Where the session keeps the key or the paste from other applications, the row says what the
    // user can do about it (there is no switch to grant); otherwise the roads it takes.
    const bool kept = !status.sessionInput && !status.sessionInputNote.isEmpty();
    m_accessibilityRow->descriptionLabel()->setText(kept ? status.sessionInputNote : status.sessionInputRoad);
    // A microphone that cannot record says why (no sound server, none found, it does not record).
    m_microphoneRow->descriptionLabel()->setText(m_granted[1] || status.microphone ? microphonePurpose()
                                                                                   : status.microphoneNote);
    if (status.accessibility()) {
        m_granted[0] = true;
    }
    if (status.microphone) {
        m_granted[1] = true;
    }
    showGranted();
    if (bothGranted()) {
        m_poll.stop();
    } else if (isVisible() && !m_poll.isActive()) {
        startPermissionPoll();
    }
    Q_EMIT checked();
}

void OnboardingSetupPermissionsView::showGranted()
{
    m_accessibilityRow->setGranted(m_granted[0]);
    m_microphoneRow->setGranted(m_granted[1]);
    m_continue->setEnabled(bothGranted());
}

// Switches the accessibility bus on; the session part (X11 with XTEST and XInput2) only the user's
// choice of session can give. The poll notices the result either way.
void OnboardingSetupPermissionsView::requestAccessibility()
{
    const auto enabled = m_permissions.enableAccessibility();
    if (!enabled) {
        qCWarning(lcOnboardingPermissions) << "Could not switch the accessibility bus on:" << enabled.error();
    }
    startPermissionPoll();
}

// The microphone has no switch: it is there once a device exists and opens. Checking again right
// away finds one plugged in or freed since; otherwise the poll keeps looking.
void OnboardingSetupPermissionsView::requestMicrophone()
{
    m_check.start();
}

void OnboardingSetupPermissionsView::startPermissionPoll()
{
    m_poll.start();
}

void OnboardingSetupPermissionsView::pollTick()
{
    m_check.start();
}
