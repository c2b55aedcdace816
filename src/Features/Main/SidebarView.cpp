#include "Features/Main/SidebarView.h"

#include "Features/Main/AppNavigationViewModel.h"
#include "Features/Main/SidebarCollapseButton.h"
#include "Features/Main/SidebarItem.h"
#include "Shared/Styles/DSColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

SidebarView::SidebarView(AppNavigationViewModel& nav, bool expanded, std::function<void()> onToggle,
                         qint64 supportUnreadCount, bool secretaryAvailable, QWidget* parent)
    : QWidget(parent), m_nav(&nav), m_expanded(expanded), m_onToggle(std::move(onToggle)),
      m_collapse(new SidebarCollapseButton(this))
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, DSColors::dsSidebar());
    setPalette(palette);

    connect(m_collapse, &QAbstractButton::clicked, this, [this] {
        if (m_onToggle) {
            m_onToggle();
        }
    });
    auto* toggleRow = new QHBoxLayout;
    toggleRow->setContentsMargins(6, 10, 6, 6);
    toggleRow->addStretch(1);
    toggleRow->addWidget(m_collapse);

    auto* tabs = new QVBoxLayout;
    tabs->setSpacing(2);
    tabs->addWidget(
        addTab(NavTab::home, QStringLiteral("house"), QStringLiteral("house.fill"), title(NavTab::home)));
    tabs->addWidget(addTab(NavTab::usage, QStringLiteral("chart.bar"), QStringLiteral("chart.bar.fill"),
                           title(NavTab::usage)));
    tabs->addWidget(
        addTab(NavTab::style, QStringLiteral("sun.max"), QStringLiteral("sun.max"), title(NavTab::style)));
    if (secretaryAvailable) {
        tabs->addWidget(addTab(NavTab::secretary, QStringLiteral("smallcircle.circle"),
                               QStringLiteral("smallcircle.circle"), title(NavTab::secretary)));
    }
    SidebarItem* support = addTab(NavTab::support, QStringLiteral("bubble.left.and.bubble.right"),
                                  QStringLiteral("bubble.left.and.bubble.right"), title(NavTab::support));
    support->setBadge(supportUnreadCount);
    tabs->addWidget(support);

    auto* sheets = new QVBoxLayout;
    sheets->setSpacing(2);
    sheets->addWidget(addSheet(NavSheet::settings, QStringLiteral("gearshape"), title(NavSheet::settings)));
    sheets->addWidget(addSheet(NavSheet::account, QStringLiteral("person"), title(NavSheet::account)));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 14);
    layout->setSpacing(0);
    layout->addSpacing(24);
    layout->addLayout(toggleRow);
    layout->addLayout(tabs);
    layout->addStretch(1);
    layout->addLayout(sheets);

    connect(&nav, &AppNavigationViewModel::changed, this, &SidebarView::render);
    setExpanded(expanded);
    setColumnWidth(expanded ? kExpandedWidth : kCollapsedWidth);
    render();
}

SidebarItem* SidebarView::addTab(NavTab tab, const QString& icon, const QString& activeIcon,
                                 const QString& label)
{
    auto* item = new SidebarItem(icon, label, false, m_expanded, 0, false, this);
    m_tabs.append({tab, icon, activeIcon, item});
    connect(item, &QAbstractButton::clicked, this, [this, tab] {
        if (m_nav) {
            m_nav->selectTab(tab);
        }
    });
    return item;
}

SidebarItem* SidebarView::addSheet(NavSheet sheet, const QString& icon, const QString& label)
{
    auto* item = new SidebarItem(icon, label, false, m_expanded, 0, true, this);
    m_sheets.append({sheet, item});
    connect(item, &QAbstractButton::clicked, this, [this, sheet] {
        if (m_nav) {
            m_nav->setOpenSheet(sheet);
        }
    });
    return item;
}

void SidebarView::render()
{
    if (!m_nav) {
        return;
    }
    const std::optional<NavSheet> open = m_nav->openSheet();
    for (const TabEntry& entry : std::as_const(m_tabs)) {
        const bool active = m_nav->selectedTab() == entry.tab && !open;
        entry.item->setActive(active);
        entry.item->setIcon(active ? entry.activeIcon : entry.icon);
    }
    for (const SheetEntry& entry : std::as_const(m_sheets)) {
        entry.item->setActive(open == entry.sheet);
    }
}

void SidebarView::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_collapse->setToolTip(expanded ? tr("Свернуть") : tr("Развернуть"));
    for (SidebarItem* item : tabItems() + sheetItems()) {
        item->setExpanded(expanded);
    }
}

QString SidebarView::title(NavTab tab)
{
    switch (tab) {
    case NavTab::home:
        return tr("Главная");
    case NavTab::usage:
        return tr("Использование");
    case NavTab::style:
        return tr("Мой стиль");
    case NavTab::secretary:
        return tr("Секретарь");
    case NavTab::support:
        return tr("Поддержка");
    }
    return {};
}

QString SidebarView::title(NavSheet sheet)
{
    return sheet == NavSheet::settings ? tr("Настройки") : tr("Аккаунт");
}

void SidebarView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange) {
        return;
    }
    for (const TabEntry& entry : std::as_const(m_tabs)) {
        entry.item->setLabel(title(entry.tab));
    }
    for (const SheetEntry& entry : std::as_const(m_sheets)) {
        entry.item->setLabel(title(entry.sheet));
    }
    setExpanded(m_expanded);
}

void SidebarView::setColumnWidth(int width)
{
    setFixedWidth(width);
}

void SidebarView::setSupportUnreadCount(qint64 count)
{
    if (SidebarItem* item = tabItem(NavTab::support)) {
        item->setBadge(count);
    }
}

QList<SidebarItem*> SidebarView::tabItems() const
{
    QList<SidebarItem*> items;
    for (const TabEntry& entry : m_tabs) {
        items.append(entry.item);
    }
    return items;
}

QList<SidebarItem*> SidebarView::sheetItems() const
{
    QList<SidebarItem*> items;
    for (const SheetEntry& entry : m_sheets) {
        items.append(entry.item);
    }
    return items;
}

SidebarItem* SidebarView::tabItem(NavTab tab) const
{
    for (const TabEntry& entry : m_tabs) {
        if (entry.tab == tab) {
            return entry.item;
        }
    }
    return nullptr;
}

SidebarItem* SidebarView::sheetItem(NavSheet sheet) const
{
    for (const SheetEntry& entry : m_sheets) {
        if (entry.sheet == sheet) {
            return entry.item;
        }
    }
    return nullptr;
}
