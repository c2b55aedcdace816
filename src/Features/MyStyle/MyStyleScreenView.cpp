/*
 * Shows a header, a tab bar and the view of one tab at a time. setTab is where the tab changes: it
 * stores the value, moves the tab bar, and then has the header and the content rebuilt from m_tab.
 * The header's button leads to add, which chooses the action by the same field. The previous tab's
 * view is deleted on a switch, so state kept in the widgets, such as the dictionary's search text,
 * starts afresh, while the entries stay in the stores.
 */
#include "Features/MyStyle/MyStyleScreenView.h"

#include "Features/MyStyle/AppStyles/AppStylesStore.h"
#include "Features/MyStyle/AppStyles/AppStylesTabView.h"
#include "Features/MyStyle/Commands/CommandsTabView.h"
#include "Features/MyStyle/Commands/VoiceCommandsViewModel.h"
#include "Features/MyStyle/Dictionary/DictionaryStore.h"
#include "Features/MyStyle/Dictionary/DictionaryTabView.h"
#include "Features/MyStyle/MyStyleStores.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSScreenHeader.h"
#include "Shared/Styles/Controls/DSScreenScaffold.h"
#include "Shared/Styles/Controls/DSTab.h"
#include "Shared/Styles/Controls/DSUnderlineTabs.h"
#include "Shared/Styles/DSEnter.h"

#include <QVBoxLayout>

MyStyleScreenView::MyStyleScreenView(MyStyleStores& stores, Actions actions, QWidget* parent)
    : QWidget(parent), m_stores(stores), m_actions(std::move(actions))
{
    auto* content = new QWidget;
    m_contentLayout = new QVBoxLayout(content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DSScreenScaffold(buildHeader(), content, this));
    // These two fill the layouts created above and in buildHeader, so they come last.
    renderHeader();
    renderContent();
}

QWidget* MyStyleScreenView::buildHeader()
{
    auto* header = new QWidget;
    m_headerLayout = new QVBoxLayout(header);
    m_headerLayout->setContentsMargins(0, 0, 0, 0);
    m_headerLayout->setSpacing(0);
    QList<DSTab> tabs;
    for (const MyStyleTab tab : MyStyleTabInfo::available()) {
        // Each tab carries its enum value as an int, which the selectionChanged handler below
        // casts back to MyStyleTab.
        tabs.append(DSTab{int(tab), MyStyleTabInfo::title(tab), std::nullopt});
    }
    auto* tabHolder = new QWidget(header);
    m_tabs = new DSUnderlineTabs(tabs, int(m_tab), 13.5, 26, tabHolder);
    auto* tabLayout = new QVBoxLayout(tabHolder);
    tabLayout->setContentsMargins(0, 26, 0, 0);
    tabLayout->addWidget(m_tabs);
    // With a single tab there is nothing to choose, so the bar is hidden together with its 26
    // pixel top margin.
    tabHolder->setVisible(tabs.size() >= 2);
    DSEnter::apply(tabHolder, DSEntrance::rise, 0.6, 0.2);
    m_headerLayout->addWidget(tabHolder);
    connect(m_tabs, &DSUnderlineTabs::selectionChanged, this,
            [this](const QVariant& value) { setTab(MyStyleTab(value.toInt())); });
    return header;
}

void MyStyleScreenView::setTab(MyStyleTab tab)
{
    if (tab == m_tab) {
        return;
    }
    // Stored before the tab bar is told: should setSelection report the change back, the nested
    // call finds the tab already current and returns. The two renders read this field as well.
    m_tab = tab;
    m_tabs->setSelection(int(tab));
    renderHeader();
    renderContent();
}

void MyStyleScreenView::add()
{
    switch (m_tab) {
    case MyStyleTab::commands:
        m_actions.addCommand();
        return;
    case MyStyleTab::dictionary:
        m_actions.editDictionaryEntry(std::nullopt);
        return;
    case MyStyleTab::apps:
        ++m_addAppRequest;
        if (m_appsTab) {
            m_appsTab->requestAddApp();
        }
        return;
    }
}

void MyStyleScreenView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The commands are requested whichever tab is open; the dictionary asks for its own load when
    // its view is shown.
    m_stores.commands().loadIfNeeded();
}

// The header's texts and button follow the tab at once; the tab bar below stays as it is.
void MyStyleScreenView::renderHeader()
{
    // Only the store behind the open tab counts, and the commands tab never sets the mark.
    const bool isMock = (m_tab == MyStyleTab::dictionary && m_stores.dictionary().isMock()) ||
                        (m_tab == MyStyleTab::apps && m_stores.appStyles().isMock());
    m_addButton =
        new DSButton(MyStyleTabInfo::addTitle(m_tab), DSPrimaryButtonStyle{}, QStringLiteral("plus"));
    connect(m_addButton, &QAbstractButton::clicked, this, &MyStyleScreenView::add);
    auto* header = new DSScreenHeader(MyStyleTabInfo::eyebrowIcon(m_tab), MyStyleTabInfo::eyebrow(m_tab),
                                      tr("Мой стиль"), MyStyleTabInfo::lead(m_tab), isMock, m_addButton);
    if (m_header) {
        // replaceWidget returns the old layout item, which now belongs to the caller, hence the
        // delete. The old header widget is not destroyed by it, so it is hidden at once and
        // deleted from the event loop.
        delete m_headerLayout->replaceWidget(m_header, header);
        m_header->hide();
        m_header->deleteLater();
    } else {
        // The first header goes in at index 0, above the tab bar that buildHeader has already
        // added.
        m_headerLayout->insertWidget(0, header);
    }
    m_header = header;
}

void MyStyleScreenView::renderContent()
{
    QWidget* content = nullptr;
    switch (m_tab) {
    case MyStyleTab::commands:
        content = new CommandsTabView(m_stores.commands(), m_actions.editCommand);
        break;
    case MyStyleTab::dictionary:
        content = new DictionaryTabView(m_stores.dictionary(), [this](const DictionaryEntry& entry) {
            m_actions.editDictionaryEntry(entry);
        });
        break;
    case MyStyleTab::apps:
        m_appsTab =
            new AppStylesTabView(m_stores.appStyles(), &m_stores.icons(), m_stores.applicationFolders());
        content = m_appsTab;
        break;
    }
    if (m_content) {
        m_contentLayout->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    // The views are created without a parent and get one from the layout here. Becoming visible
    // then triggers the dictionary view's showEvent, which starts its load.
    m_contentLayout->insertWidget(0, content);
    m_content = content;
}
