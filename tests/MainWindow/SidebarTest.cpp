/*
 * Checks the sidebar on its own, without the main window: which entries it offers, which one is
 * active, what a click writes to the navigation model, and what a screen reader is told. Tab and
 * sheet entries share one item class, so several tests join both lists and hold every entry to the
 * same rule. The sidebar changes the model itself, but for folding it only calls the function it
 * was given.
 */
#include "Features/Main/AppNavigationViewModel.h"
#include "Features/Main/SidebarItem.h"
#include "Features/Main/SidebarView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Keeps the order of the items, so comparing the result checks the sequence as well as the names.
QStringList labels(const QList<SidebarItem*>& items)
{
    QStringList result;
    for (const SidebarItem* item : items) {
        result.append(item->label());
    }
    return result;
}

void click(QAbstractButton* button)
{
    // Clicks two pixels from the right edge, at half height, to show that the whole row responds
    // and not just its title. A button 200 wide and 40 high is hit at (198, 20).
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 2, button->height() / 2));
}

} // namespace

TEST(SidebarViewTest, TheSecretaryEntryFollowsItsFeatureSwitch)
{
    AppNavigationViewModel nav;
    const QStringList withSecretary{"Главная", "Использование", "Мой стиль", "Секретарь", "Поддержка"};
    const QStringList without{"Главная", "Использование", "Мой стиль", "Поддержка"};
    for (const bool available : {true, false}) {
        SidebarView sidebar(nav, true, {}, 0, available);
        EXPECT_EQ(labels(sidebar.tabItems()), available ? withSecretary : without);
        EXPECT_EQ(labels(sidebar.sheetItems()), (QStringList{"Настройки", "Аккаунт"}));
        // tabItem gives null for an entry that is not there, so callers have to expect that for
        // the secretary tab.
        EXPECT_EQ(sidebar.tabItem(NavTab::secretary) != nullptr, available);
    }
}

TEST(SidebarViewTest, OneEntryIsActiveTheOpenSheetBeforeTheTab)
{
    AppNavigationViewModel nav;
    SidebarView sidebar(nav);

    nav.setSelectedTab(NavTab::usage);
    EXPECT_TRUE(sidebar.tabItem(NavTab::usage)->isActive());
    // An active tab uses the filled form of its icon, an inactive one the plain form.
    EXPECT_EQ(sidebar.tabItem(NavTab::usage)->icon(), QStringLiteral("chart.bar.fill"));
    EXPECT_EQ(sidebar.tabItem(NavTab::home)->icon(), QStringLiteral("house"));

    nav.setSelectedTab(NavTab::home);
    nav.setOpenSheet(NavSheet::settings);
    EXPECT_TRUE(sidebar.sheetItem(NavSheet::settings)->isActive());
    // Home is still the selected tab, but the open sheet takes the highlight, and the icon falls
    // back to its plain form as well.
    EXPECT_FALSE(sidebar.tabItem(NavTab::home)->isActive());
    EXPECT_EQ(sidebar.tabItem(NavTab::home)->icon(), QStringLiteral("house"));
    int active = 0;
    // Counts over both lists, because a tab and a sheet entry active together would pass the
    // single checks above.
    for (SidebarItem* item : sidebar.tabItems() + sidebar.sheetItems()) {
        active += item->isActive() ? 1 : 0;
    }
    EXPECT_EQ(active, 1);
}

TEST(SidebarViewTest, TabEntriesCloseTheSheetAndSheetEntriesKeepTheTab)
{
    AppNavigationViewModel nav;
    SidebarView sidebar(nav);
    // The sidebar is never shown here, so it needs a size of its own: click works out its point
    // from the button's width and height.
    sidebar.resize(SidebarView::kExpandedWidth, 540);
    // Opened first so that the click on a tab has a sheet to close.
    nav.setOpenSheet(NavSheet::account);

    click(sidebar.tabItem(NavTab::usage));
    EXPECT_EQ(nav.selectedTab(), NavTab::usage);
    EXPECT_FALSE(nav.openSheet().has_value());

    click(sidebar.sheetItem(NavSheet::settings));
    EXPECT_EQ(nav.openSheet(), NavSheet::settings);
    EXPECT_EQ(nav.selectedTab(), NavTab::usage);
    EXPECT_TRUE(sidebar.sheetItem(NavSheet::settings)->hoverHighlight());
    EXPECT_FALSE(sidebar.tabItem(NavTab::usage)->hoverHighlight());
}

TEST(SidebarViewTest, TheSupportBadgeCountsUpToNinetyNine)
{
    // Zero and negative counts give no text, 99 is the last number written out, and from 100 on
    // the text stays "99+".
    const std::pair<qint64, const char*> cases[] = {{-1, ""},     {0, ""},      {5, "5"},     {99, "99"},
                                                    {100, "99+"}, {150, "99+"}, {1000, "99+"}};
    for (const auto& [count, text] : cases) {
        EXPECT_EQ(SidebarItem::badgeText(count), QString::fromLatin1(text)) << count;
    }
    AppNavigationViewModel nav;
    SidebarView sidebar(nav, true, {}, 150);
    // The badge keeps the full count of 150; shortening happens only when badgeText turns it into
    // text.
    EXPECT_EQ(sidebar.tabItem(NavTab::support)->badge(), 150);
    for (SidebarItem* item : sidebar.tabItems() + sidebar.sheetItems()) {
        if (item != sidebar.tabItem(NavTab::support)) {
            EXPECT_EQ(item->badge(), 0) << item->label().toStdString();
        }
    }
}

// The entries are drawn by hand: a screen reader hears each one's title, folded or not, and the
// support entry's count.
TEST(SidebarViewTest, EveryEntryHasAnAccessibleName)
{
    AppNavigationViewModel nav;
    for (const bool expanded : {true, false}) {
        SidebarView sidebar(nav, expanded, {}, 5);
        for (SidebarItem* item : sidebar.tabItems() + sidebar.sheetItems()) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
            ASSERT_NE(accessible, nullptr);
            EXPECT_EQ(accessible->role(), QAccessible::Button);
            EXPECT_EQ(accessible->text(QAccessible::Name), item->label());
            // Without this, an entry with no title would pass the comparison above, as two empty
            // strings are equal.
            EXPECT_FALSE(item->label().isEmpty());
        }
        // The count goes into the description, so the accessible name stays the plain title.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(sidebar.tabItem(NavTab::support))
                      ->text(QAccessible::Description),
                  QStringLiteral("5"));
    }
}

TEST(SidebarViewTest, TheCollapseButtonOnlyAsksTheWindow)
{
    AppNavigationViewModel nav;
    int toggles = 0;
    SidebarView expanded(nav, true, [&toggles] { ++toggles; });
    // Given no function to call, so the click on its button below also covers that case.
    SidebarView collapsed(nav, false);

    EXPECT_EQ(expanded.width(), SidebarView::kExpandedWidth);
    EXPECT_EQ(collapsed.width(), SidebarView::kCollapsedWidth);
    EXPECT_EQ(expanded.collapseButton()->toolTip(), QStringLiteral("Свернуть"));
    EXPECT_EQ(collapsed.collapseButton()->toolTip(), QStringLiteral("Развернуть"));

    expanded.collapseButton()->click();
    collapsed.collapseButton()->click();
    // Two buttons were clicked but only one sidebar had a function, so the count is 1.
    EXPECT_EQ(toggles, 1);
    EXPECT_TRUE(expanded.isExpanded()) << "the window flips the flag, not the sidebar";
    EXPECT_FALSE(collapsed.isExpanded());
}
