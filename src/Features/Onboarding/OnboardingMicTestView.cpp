#include "Features/Onboarding/OnboardingMicTestView.h"

#include "Features/Onboarding/MicLevelCard.h"
#include "Features/Onboarding/MicPickerPopover.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"
#include "Shared/OnboardingKit/OnbBack.h"
#include "Shared/OnboardingKit/OnbPanelBackground.h"
#include "Shared/OnboardingKit/OnbPrimaryButton.h"
#include "Shared/OnboardingKit/OnbSecondaryButton.h"
#include "Shared/OnboardingKit/OnbSplit.h"
#include "Shared/OnboardingKit/OnbTitle.h"
#include "Shared/Styles/Controls/DSLabel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QString micStepText(const char* text)
{
    return QCoreApplication::translate("OnboardingMicTestView", text);
}

} // namespace

OnboardingMicTestView::OnboardingMicTestView(AudioSourceCatalog& catalog,
                                             MicCapture::DeviceFactory makeDevice, Action onNext,
                                             Action onBack, QWidget* parent)
    : QWidget(parent), m_onNext(std::move(onNext)), m_onBack(std::move(onBack)),
      m_mic(new MicCapture(catalog, std::move(makeDevice), this))
{
    setObjectName(QStringLiteral("kestro.onboarding.mic-test"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new OnbSplit(makeLeftColumn(), makeRightPanel()));
    connect(m_mic, &MicCapture::levelChanged, m_levelCard, &MicLevelCard::setLevel);
}

OnboardingMicTestView::~OnboardingMicTestView()
{
    delete m_picker;
    m_mic->stop();
}

QWidget* OnboardingMicTestView::makeLeftColumn()
{
    auto* column = new QWidget;
    column->setFixedWidth(Onb::leftColumn);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(40, 22, 40, 32);
    layout->setSpacing(0);
    auto* back = new OnbBack;
    connect(back, &OnbBack::clicked, this, [this] { m_onBack(); });
    layout->addWidget(back, 0, Qt::AlignLeft);
    layout->addSpacing(40);
    layout->addWidget(new OnbTitle(
        micStepText(
            QT_TRANSLATE_NOOP("OnboardingMicTestView", "Скажите что-нибудь,\nчтобы проверить микрофон")),
        micStepText(QT_TRANSLATE_NOOP("OnboardingMicTestView",
                                      "Встроенный микрофон компьютера даёт лучшее качество "
                                      "распознавания. Если шкала справа двигается — всё в порядке."))));
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_change =
        new OnbSecondaryButton(micStepText(QT_TRANSLATE_NOOP("OnboardingMicTestView", "Сменить микрофон")));
    connect(m_change, &OnbSecondaryButton::clicked, this, &OnboardingMicTestView::openPicker);
    m_continue =
        new OnbPrimaryButton(micStepText(QT_TRANSLATE_NOOP("OnboardingMicTestView", "Всё слышно, дальше")));
    m_continue->setFullWidth(false);
    connect(m_continue, &OnbPrimaryButton::clicked, this, [this] { m_onNext(); });
    buttons->addWidget(m_change);
    buttons->addWidget(m_continue);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return column;
}

QWidget* OnboardingMicTestView::makeRightPanel()
{
    auto* panel = new OnbPanelBackground;
    auto* layout = new QVBoxLayout(panel);
    layout->setSpacing(16);
    layout->addStretch(1);
    m_levelCard = new MicLevelCard;
    layout->addWidget(m_levelCard, 0, Qt::AlignHCenter);
    auto* caption =
        new DSLabel(micStepText(QT_TRANSLATE_NOOP("OnboardingMicTestView", "Говорите в микрофон")));
    caption->setExplicitFont(KSFont::ksSystem(14, QFont::DemiBold));
    caption->setColor(Onb::accent());
    layout->addWidget(caption, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return panel;
}

MicPickerPopover* OnboardingMicTestView::picker() const
{
    return m_picker;
}

void OnboardingMicTestView::openPicker()
{
    if (m_picker) {
        return;
    }
    m_picker = new MicPickerPopover(*m_mic, this);
    m_picker->setAttribute(Qt::WA_DeleteOnClose);
    m_picker->showBelow(m_change);
}

void OnboardingMicTestView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_mic->start();
}

void OnboardingMicTestView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_mic->stop();
}
