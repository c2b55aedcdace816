#include "Features/Onboarding/OnboardingHotkeyTestView.h"

#include "Features/Onboarding/HotkeyMonitor.h"
#include "Features/Onboarding/OnboardingHotkeyChoice.h"
#include "Features/Onboarding/OnboardingKeyboardView.h"
#include "Platform/ModifierKeyMapping.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"
#include "Shared/OnboardingKit/OnbBack.h"
#include "Shared/OnboardingKit/OnbKeyBadge.h"
#include "Shared/OnboardingKit/OnbPanelBackground.h"
#include "Shared/OnboardingKit/OnbPrimaryButton.h"
#include "Shared/OnboardingKit/OnbSplit.h"
#include "Shared/OnboardingKit/OnbTitle.h"
#include "Shared/Styles/Controls/DSLabel.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {

constexpr int kHintFadeMs = 200;

DSLabel* hotkeyStepText(const QString& text, const QFont& font, const QColor& color)
{
    auto* label = new DSLabel(text);
    label->setExplicitFont(font);
    label->setColor(color);
    return label;
}

QString hotkeyText(const char* text)
{
    return QCoreApplication::translate("OnboardingHotkeyTestView", text);
}

} // namespace

int OnboardingHotkeyTestView::recommendedKey()
{
    return ModifierKeyMapping::kRightCtrl;
}

OnboardingHotkeyTestView::OnboardingHotkeyTestView(NextAction onNext, BackAction onBack, QWidget* parent)
    : QWidget(parent), m_onNext(std::move(onNext)), m_onBack(std::move(onBack)),
      m_monitor(new HotkeyMonitor(this))
{
    setObjectName(QStringLiteral("kestro.onboarding.hotkey-test"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new OnbSplit(makeLeftColumn(), makeRightPanel()));
    connect(m_monitor, &HotkeyMonitor::selectedChanged, this, &OnboardingHotkeyTestView::followChoice);
    followChoice();
}

OnboardingHotkeyTestView::~OnboardingHotkeyTestView()
{
    m_monitor->stop();
}

QString OnboardingHotkeyTestView::hintLead() const
{
    return m_lead->text();
}

QString OnboardingHotkeyTestView::hintTail() const
{
    return m_tail->text();
}

QWidget* OnboardingHotkeyTestView::makeLeftColumn()
{
    auto* column = new QWidget;
    column->setFixedWidth(Onb::leftColumn);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(40, 22, 40, 32);
    layout->setSpacing(0);
    auto* back = new OnbBack;
    back->setFocusPolicy(Qt::NoFocus);
    connect(back, &OnbBack::clicked, this, [this] { m_onBack(); });
    layout->addWidget(back, 0, Qt::AlignLeft);
    layout->addSpacing(40);
    layout->addWidget(new OnbTitle(
        hotkeyText(QT_TRANSLATE_NOOP("OnboardingHotkeyTestView", "Нажмите клавишу\nдля диктовки"))));
    layout->addSpacing(14);

    m_hint = new QWidget;
    auto* hint = new QHBoxLayout(m_hint);
    hint->setContentsMargins(0, 0, 0, 0);
    hint->setSpacing(8);
    m_lead = hotkeyStepText(QString(), KSFont::ksSystem(14), Onb::muted());
    m_badge = new OnbKeyBadge(QString());
    m_tail = hotkeyStepText(QString(), KSFont::ksSystem(14), Onb::muted());
    hint->addWidget(m_lead, 0, Qt::AlignVCenter);
    hint->addWidget(m_badge, 0, Qt::AlignVCenter);
    hint->addWidget(m_tail, 0, Qt::AlignVCenter);
    hint->addStretch(1);
    auto* fade = new QGraphicsOpacityEffect(m_hint);
    fade->setOpacity(1);
    m_hint->setGraphicsEffect(fade);
    layout->addWidget(m_hint);
    layout->addStretch(1);

    m_continue =
        new OnbPrimaryButton(hotkeyText(QT_TRANSLATE_NOOP("OnboardingHotkeyTestView", "Продолжить")));
    m_continue->setFocusPolicy(Qt::NoFocus);
    connect(m_continue, &OnbPrimaryButton::clicked, this, [this] {
        if (!m_monitor->selected().isEmpty()) {
            m_onNext(m_monitor->selected());
        }
    });
    layout->addWidget(m_continue);
    return column;
}

QWidget* OnboardingHotkeyTestView::makeRightPanel()
{
    auto* panel = new OnbPanelBackground;
    auto* layout = new QVBoxLayout(panel);
    layout->setSpacing(20);
    layout->addStretch(1);
    m_keyboard = new OnboardingKeyboardView(*m_monitor);
    layout->addWidget(m_keyboard, 0, Qt::AlignHCenter);
    layout->addWidget(
        hotkeyStepText(hotkeyText(QT_TRANSLATE_NOOP("OnboardingHotkeyTestView", "Нажмите любую клавишу")),
                       KSFont::ksSystem(14, QFont::DemiBold), Onb::accent()),
        0, Qt::AlignHCenter);
    layout->addStretch(1);
    return panel;
}

void OnboardingHotkeyTestView::followChoice()
{
    const bool chosen = !m_monitor->selected().isEmpty();
    m_lead->setText(chosen ? hotkeyText(QT_TRANSLATE_NOOP("OnboardingHotkeyTestView", "Вы выбрали"))
                           : hotkeyText(QT_TRANSLATE_NOOP("OnboardingHotkeyTestView", "Рекомендуем")));
    m_badge->setText(chosen ? m_monitor->selectedLabel() : OnboardingHotkeyChoice::label({recommendedKey()}));
    m_tail->setText(
        chosen
            ? hotkeyText(QT_TRANSLATE_NOOP("OnboardingHotkeyTestView", "— зажимайте её и говорите."))
            : hotkeyText(QT_TRANSLATE_NOOP("OnboardingHotkeyTestView", "— удобно зажимать одним пальцем.")));
    m_continue->setEnabled(chosen);
    if (!chosen) {
        return;
    }
    auto* fade = new QPropertyAnimation(m_hint->graphicsEffect(), "opacity", m_hint);
    fade->setDuration(kHintFadeMs);
    fade->setStartValue(0.4);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void OnboardingHotkeyTestView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_monitor->start();
}

void OnboardingHotkeyTestView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_monitor->stop();
}
