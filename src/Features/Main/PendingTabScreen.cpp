/*
 * Builds the whole screen once, in the constructor: the switch picks the tab's header and fills
 * the content widget, and both then go into one scaffold. The texts are translated at that moment
 * and not renewed afterwards, so a change of language takes a new PendingTabScreen, which
 * MainWindowView makes.
 */
#include "Features/Main/PendingTabScreen.h"

#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSScreenHeader.h"
#include "Shared/Styles/Controls/DSScreenScaffold.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"
#include "Shared/Styles/DSIcon.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kEmptyMinHeight = 150;

} // namespace

PendingTabScreen::PendingTabScreen(NavTab tab, QWidget* parent) : QWidget(parent), m_tab(tab)
{
    // Each NavTab value has a case below that sets this, so the scaffold is not handed a null
    // header; a new tab needs its own case.
    QWidget* header = nullptr;
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    switch (tab) {
    case NavTab::home:
    case NavTab::usage:
        header = new DSScreenHeader(QStringLiteral("chart.bar.fill"), tr("Статистика"), tr("Использование"));
        break;
    case NavTab::style:
        header = new DSScreenHeader(
            QStringLiteral("sparkle"), tr("Ваши команды"), tr("Мой стиль"),
            tr("Команда — это правило обработки надиктованного текста: переписать грамотно, оформить "
               "письмом, "
               "сократить. Достаточно сказать вслух — руки остаются на месте, горячие клавиши не нужны."));
        // Only this tab gets the empty-state card; support gets a single line of text, and the
        // other three show their header alone.
        contentLayout->addWidget(buildEmptyState(
            tr("Команд пока нет"), tr("Добавьте свою — или они появятся сами при первом использовании")));
        break;
    case NavTab::secretary:
        header = new DSScreenHeader(QStringLiteral("smallcircle.circle"), tr("Встречи"), tr("Секретарь"),
                                    tr("Записывает встречи и собирает протокол: решения, задачи и вопросы, "
                                       "которые остались без ответа."));
        break;
    case NavTab::support:
        header = new DSScreenHeader(QStringLiteral("bubble.left.and.bubble.right"), tr("Обращения"),
                                    tr("Поддержка"),
                                    tr("Опишите проблему — мы ответим здесь и продублируем на почту. Обычно "
                                       "отвечаем в течение нескольких часов."));
        contentLayout->addWidget(
            new DSLabel(tr("Открытых обращений нет"), DSTextStyle::hint, DSColors::dsSecondary()));
        break;
    }
    // Takes up the spare height, so that the card or the line of text stays at the top.
    contentLayout->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DSScreenScaffold(header, content, this));
}

// Returns the card without a parent; adding it to contentLayout gives it one, and with it an
// owner.
QWidget* PendingTabScreen::buildEmptyState(const QString& title, const QString& hint)
{
    auto* card = new DSSurfaceFrame(DSElevation::card, 12, DSColors::dsSurface());
    card->setMinimumHeight(kEmptyMinHeight);
    auto* icon = new QLabel(card);
    icon->setPixmap(DSIcon::pixmap(QStringLiteral("sparkle"), 22, DSColors::dsBrand(), devicePixelRatioF(),
                                   QFont::Medium));
    auto* layout = new QVBoxLayout(card);
    layout->setSpacing(8);
    // This stretch and the equal one at the end share the spare height and so centre the group:
    // with 60 px to spare, 30 go above it and 30 below.
    layout->addStretch(1);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(new DSLabel(title, DSTextStyle::rowTitle, DSColors::dsInk(), card), 0,
                      Qt::AlignHCenter);
    layout->addWidget(new DSLabel(hint, DSTextStyle::hint, DSColors::dsSecondary(), card), 0,
                      Qt::AlignHCenter);
    layout->addStretch(1);
    DSEnter::apply(card, DSEntrance::rise, std::nullopt, 0.24);
    return card;
}
