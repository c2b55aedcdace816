#pragma once

#include "Features/Main/NavSheet.h"
#include "Features/Main/NavTab.h"

#include <QObject>

#include <optional>

// Which tab of the main window is selected and which sheet is open over it. Every assignment is
// published, an equal value included. Main thread only.
class AppNavigationViewModel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    NavTab selectedTab() const { return m_selectedTab; }
    std::optional<NavSheet> openSheet() const { return m_openSheet; }

    void setSelectedTab(NavTab tab);
    void setOpenSheet(std::optional<NavSheet> sheet);

signals:
    void selectedTabChanged(NavTab tab);
    void openSheetChanged(std::optional<NavSheet> sheet);
    void changed();

private:
    NavTab m_selectedTab = NavTab::home;
    std::optional<NavSheet> m_openSheet;
};
