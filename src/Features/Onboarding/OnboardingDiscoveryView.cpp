#include "Features/Onboarding/OnboardingDiscoveryView.h"

#include "Shared/Extensions/Color.h"
#include "Shared/OnboardingKit/OnbIllustration.h"
#include "Shared/OnboardingKit/OnbPillCloud.h"
#include "Shared/OnboardingKit/OnbPrimaryButton.h"
#include "Shared/OnboardingKit/OnbSplit.h"
#include "Shared/OnboardingKit/OnbTitle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// Names of places stay as they are; the rest follows the interface language.
QStringList OnboardingDiscoveryView::sources()
{
    return {
        QStringLiteral("Twitter / X"), QStringLiteral("YouTube"),      QStringLiteral("LinkedIn"),
        tr("Друг или коллега"),        QStringLiteral("Reddit"),       tr("Поисковик"),
        tr("Рассылка / блог"),         QStringLiteral("Product Hunt"), tr("Другое"),
    };
}

OnboardingDiscoveryView::OnboardingDiscoveryView(std::function<void()> onNext, QWidget* parent)
    : QWidget(parent), m_cloud(new OnbPillCloud(
                           sources(), [this](const QString& option) { return m_selected == option; },
                           [this](const QString& option) { choose(option); })),
      m_continue(new OnbPrimaryButton(tr("Продолжить")))
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(48, 72, 48, 32);
    layout->setSpacing(0);
    layout->addWidget(new OnbTitle(tr("Как вы узнали о Kestro?"), tr("Расскажите, как вы нас нашли")));
    auto* cloudRow = new QHBoxLayout;
    cloudRow->setContentsMargins(24, 0, 24, 0);
    cloudRow->addWidget(m_cloud);
    layout->addLayout(cloudRow, 1);
    layout->addWidget(m_continue);
    column->setFixedWidth(580);

    m_continue->setEnabled(false);
    connect(m_continue, &OnbPrimaryButton::clicked, this, [onNext = std::move(onNext)] { onNext(); });

    auto* split =
        new OnbSplit(column, new OnbIllustration(QStringLiteral("onb-found"), Color::hex(0xF8F5EF)));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(split);
}

void OnboardingDiscoveryView::choose(const QString& option)
{
    m_selected = option;
    m_continue->setEnabled(true);
}
