/*
 * Holds the navigation state and publishes it: both setters pass the value to assignAndEmit and
 * then emit changed(), whatever the old value was.
 */
#include "Features/Main/AppNavigationViewModel.h"

#include "Core/Base/AssignAndEmit.h"

void AppNavigationViewModel::setSelectedTab(NavTab tab)
{
    assignAndEmit(this, m_selectedTab, tab, &AppNavigationViewModel::selectedTabChanged);
    Q_EMIT changed();
}

void AppNavigationViewModel::setOpenSheet(std::optional<NavSheet> sheet)
{
    assignAndEmit(this, m_openSheet, sheet, &AppNavigationViewModel::openSheetChanged);
    Q_EMIT changed();
}

void AppNavigationViewModel::selectTab(NavTab tab)
{
    setOpenSheet(std::nullopt);
    setSelectedTab(tab);
}

void AppNavigationViewModel::setSheetPresented(NavSheet sheet, bool presented)
{
    if (presented) {
        setOpenSheet(sheet);
        return;
    }
    // Dismissing settings while account is open fails this test, so account stays.
    if (m_openSheet == sheet) {
        setOpenSheet(std::nullopt);
    }
}
