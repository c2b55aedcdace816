/*
 * Pins down the rules of the navigation model without a window: one selected tab, at most one open
 * sheet, and signals that report assignments. The sidebar and the window rely on these rules,
 * above all on the sheet closing before the tab changes.
 */
#include "Features/Main/AppNavigationViewModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The order in which the model's two values were assigned.
struct Writes
{
    // The lambdas keep a pointer to this object, while the connections last as long as nav. A
    // Writes must therefore stay in place and outlive the last assignment made to the model.
    explicit Writes(AppNavigationViewModel& nav)
    {
        QObject::connect(&nav, &AppNavigationViewModel::openSheetChanged, &nav,
                         [this](std::optional<NavSheet>) { order.append(QStringLiteral("sheet")); });
        QObject::connect(&nav, &AppNavigationViewModel::selectedTabChanged, &nav,
                         [this](NavTab) { order.append(QStringLiteral("tab")); });
    }
    QStringList order;
};

} // namespace

TEST(AppNavigationViewModelTest, ANewModelShowsHomeWithNoSheet)
{
    AppNavigationViewModel nav;
    EXPECT_EQ(nav.selectedTab(), NavTab::home);
    EXPECT_FALSE(nav.openSheet().has_value());
    EXPECT_FALSE(nav.isSheetPresented(NavSheet::settings));
    EXPECT_FALSE(nav.isSheetPresented(NavSheet::account));
}

TEST(AppNavigationViewModelTest, PickingATabClosesTheSheetFirst)
{
    AppNavigationViewModel nav;
    nav.setOpenSheet(NavSheet::account);
    // Created after the account sheet is opened, so that this first assignment is not recorded and
    // the list holds only what selectTab does.
    Writes writes(nav);

    nav.selectTab(NavTab::usage);

    EXPECT_EQ(writes.order, (QStringList{QStringLiteral("sheet"), QStringLiteral("tab")}));
    EXPECT_FALSE(nav.openSheet().has_value());
    EXPECT_EQ(nav.selectedTab(), NavTab::usage);
}

TEST(AppNavigationViewModelTest, ADismissalClosesOnlyTheSheetItBelongsTo)
{
    struct Case
    {
        std::optional<NavSheet> open;
        NavSheet sheet;
        bool presented;
        std::optional<NavSheet> expected;
    };
    // In the first row settings is open and the account sheet reports its dismissal, so settings
    // stays. In the third, presenting settings while account is open replaces it.
    const Case cases[] = {
        {NavSheet::settings, NavSheet::account, false, NavSheet::settings},
        {NavSheet::settings, NavSheet::settings, false, std::nullopt},
        {NavSheet::account, NavSheet::settings, true, NavSheet::settings},
        {std::nullopt, NavSheet::account, false, std::nullopt},
    };
    for (const Case& c : cases) {
        AppNavigationViewModel nav;
        nav.setOpenSheet(c.open);
        nav.setSheetPresented(c.sheet, c.presented);
        EXPECT_EQ(nav.openSheet(), c.expected);
    }
}

TEST(AppNavigationViewModelTest, EveryAssignmentIsAnnouncedAnEqualOneIncluded)
{
    AppNavigationViewModel nav;
    QSignalSpy changes(&nav, &AppNavigationViewModel::changed);
    QSignalSpy tabs(&nav, &AppNavigationViewModel::selectedTabChanged);

    // Home is already selected and no sheet is open, so both assignments leave the values as they
    // were. Each still emits changed, giving 2, and only the first concerns the tab, giving 1.
    nav.setSelectedTab(NavTab::home);
    nav.setOpenSheet(std::nullopt);

    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(tabs.count(), 1);
    EXPECT_EQ(nav.selectedTab(), NavTab::home);
}
