/*
 * Lays out the question page and keeps the set of chosen answers. The pill cloud holds no
 * selection for the view: it asks through one callback whether an option is chosen and reports a
 * click through the other, which ends in toggle. That method changes the set and then the continue
 * button.
 */
#include "Features/Onboarding/OnboardingUseCaseView.h"

#include "Shared/Extensions/Color.h"
#include "Shared/OnboardingKit/OnbBack.h"
#include "Shared/OnboardingKit/OnbIllustration.h"
#include "Shared/OnboardingKit/OnbPillCloud.h"
#include "Shared/OnboardingKit/OnbPrimaryButton.h"
#include "Shared/OnboardingKit/OnbSplit.h"
#include "Shared/OnboardingKit/OnbTitle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// The translated texts are also the keys kept in m_selected, so a selection holds the wording of
// the language in use when the view was built.
QStringList OnboardingUseCaseView::uses()
{
    return {
        tr("Тексты"),     tr("Разработка"),    tr("Почта"),
        tr("Заметки"),    tr("Встречи"),       tr("Доступность"),
        tr("Контент"),    tr("Обучение"),      tr("Поддержка клиентов"),
        tr("Менеджмент"), tr("Юриспруденция"), tr("Другое"),
    };
}

// m_selected is declared before m_cloud and so already exists, empty, should the cloud ask about
// an option while it is being built.
OnboardingUseCaseView::OnboardingUseCaseView(std::function<void()> onNext, std::function<void()> onBack,
                                             QWidget* parent)
    : QWidget(parent), m_cloud(new OnbPillCloud(
                           uses(), [this](const QString& option) { return m_selected.contains(option); },
                           [this](const QString& option) { toggle(option); })),
      m_continue(new OnbPrimaryButton(tr("Продолжить")))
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
        new OnbTitle(tr("Как вы будете\nиспользовать Kestro?"), tr("Можно выбрать несколько вариантов")));
    auto* cloudRow = new QHBoxLayout;
    cloudRow->setContentsMargins(12, 0, 12, 0);
    cloudRow->addWidget(m_cloud);
    layout->addLayout(cloudRow, 1);
    layout->addWidget(m_continue);
    column->setFixedWidth(580);

    m_continue->setEnabled(false);
    connect(m_continue, &OnbPrimaryButton::clicked, this, [onNext = std::move(onNext)] { onNext(); });

    auto* split = new OnbSplit(column, new OnbIllustration(QStringLiteral("onb-uses"), Color::hex(0xF6F2EA)));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(split);
}

void OnboardingUseCaseView::toggle(const QString& option)
{
    // remove() returns false when the option was not in the set, so one call both tests and clears
    // it, and only an absent option is inserted.
    if (!m_selected.remove(option)) {
        m_selected.insert(option);
    }
    m_continue->setEnabled(!m_selected.isEmpty());
}
