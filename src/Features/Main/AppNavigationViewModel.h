#pragma once

#include "Features/Main/NavSheet.h"
#include "Features/Main/NavTab.h"

#include <QObject>

#include <optional>

// Which tab of the main window is selected and which sheet is open over it. Every assignment is
// published, an equal value included. Nothing of it is kept between launches. Main thread only.
class AppNavigationViewModel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    NavTab selectedTab() const { return m_selectedTab; }
    std::optional<NavSheet> openSheet() const { return m_openSheet; }

    void setSelectedTab(NavTab tab);
    void setOpenSheet(std::optional<NavSheet> sheet);

    // A tab picked in the sidebar: any open sheet closes first, then the tab is selected.
    void selectTab(NavTab tab);

    // The presentation of one sheet: shown while it is the open sheet. Presenting it replaces any
    // other sheet; dismissing it clears the open sheet only while it is still this one, so a late
    // dismissal never closes the sheet that has replaced it.
    bool isSheetPresented(NavSheet sheet) const { return m_openSheet == sheet; }
    void setSheetPresented(NavSheet sheet, bool presented);

signals:
    void selectedTabChanged(NavTab tab);
    void openSheetChanged(std::optional<NavSheet> sheet);
    void changed();

private:
    NavTab m_selectedTab = NavTab::home;
    std::optional<NavSheet> m_openSheet;
};
