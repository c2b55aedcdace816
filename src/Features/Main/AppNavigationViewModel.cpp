#include "Features/Main/AppNavigationViewModel.h"

void AppNavigationViewModel::setSelectedTab(NavTab tab)
{
    m_selectedTab = tab;
    Q_EMIT selectedTabChanged(tab);
    Q_EMIT changed();
}

void AppNavigationViewModel::setOpenSheet(std::optional<NavSheet> sheet)
{
    m_openSheet = sheet;
    Q_EMIT openSheetChanged(sheet);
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
    if (m_openSheet == sheet) {
        setOpenSheet(std::nullopt);
    }
}
