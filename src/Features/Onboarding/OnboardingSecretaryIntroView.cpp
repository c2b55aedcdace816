#include "Features/Onboarding/OnboardingSecretaryIntroView.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"
#include "Shared/OnboardingKit/OnbBack.h"
#include "Shared/OnboardingKit/OnbIllustration.h"
#include "Shared/OnboardingKit/OnbPrimaryButton.h"
#include "Shared/OnboardingKit/OnbSplit.h"
#include "Shared/OnboardingKit/OnbTitle.h"
#include "Shared/Styles/Controls/DSLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QLayout* secretaryPointRow(const QString& number, const QString& text)
{
    auto* numberLabel = new DSLabel(number);
    numberLabel->setExplicitFont(KSFont::ksSystem(13, QFont::DemiBold));
    numberLabel->setColor(Onb::accent());
    numberLabel->setFixedWidth(20);
    auto* textLabel = new DSLabel(text);
    textLabel->setExplicitFont(KSFont::ksSystem(15));
    textLabel->setColor(Onb::text());
    textLabel->setWrapping(true);
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    // The 13 pt number sits on the first line of the 15 pt text.
    row->addWidget(numberLabel, 0, Qt::AlignTop);
    row->addWidget(textLabel, 1);
    numberLabel->setContentsMargins(0, 2, 0, 0);
    return row;
}

} // namespace

OnboardingSecretaryIntroView::OnboardingSecretaryIntroView(std::function<void()> onNext,
                                                           std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_continue(new OnbPrimaryButton(tr("Продолжить")))
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(40, 22, 40, 32);
    layout->setSpacing(0);
    auto* back = new OnbBack;
    connect(back, &OnbBack::clicked, this, [onBack = std::move(onBack)] { onBack(); });
    layout->addWidget(back);
    layout->addSpacing(40);
    layout->addWidget(
        new OnbTitle(tr("Секретарь ведёт\nпротокол за вас"),
                     tr("Kestro записывает встречи, расшифровывает их и собирает решения, задачи и "
                        "открытые вопросы. Вам остаётся только разговаривать."),
                     tr("И ещё кое-что")));
    layout->addSpacing(28);
    auto* points = new QVBoxLayout;
    points->setSpacing(14);
    points->addLayout(
        secretaryPointRow(QStringLiteral("01"), tr("Нажмите «Записать» перед началом встречи")));
    points->addLayout(secretaryPointRow(QStringLiteral("02"), tr("Kestro различает, кто что сказал")));
    points->addLayout(secretaryPointRow(QStringLiteral("03"),
                                        tr("После встречи готов протокол — задавайте по нему вопросы")));
    layout->addLayout(points);
    layout->addStretch(1);
    layout->addWidget(m_continue);
    column->setFixedWidth(Onb::leftColumn);
    connect(m_continue, &OnbPrimaryButton::clicked, this, [onNext = std::move(onNext)] { onNext(); });

    auto* split =
        new OnbSplit(column, new OnbIllustration(QStringLiteral("onb-secretary"), Color::hex(0xF6F2EA)));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(split);
}
