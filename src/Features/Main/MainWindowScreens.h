#pragma once

#include "Features/Main/NavSheet.h"
#include "Features/Main/NavTab.h"

#include <functional>

class MainWindowView;
class QWidget;

// What the main window shows of the screens behind its tabs and sheets, supplied by whoever puts
// the application together: the window itself knows the tabs and sheets, never the screens.
class MainWindowScreens
{
public:
    virtual ~MainWindowScreens() = default;

    // Called once by the window while it is made: sheets of the screens stand over it, and what the
    // screens count reaches its sidebar.
    virtual void attach(MainWindowView& window) = 0;
    // A new screen for the tab, which the window takes into its content card; nullptr while the tab
    // has no screen (a placeholder stands in).
    virtual QWidget* makeScreen(NavTab tab) = 0;
    // A new panel for the sheet; `close` dismisses the sheet.
    virtual QWidget* makeSheetPanel(NavSheet sheet, std::function<void()> close) = 0;
    // The window came on screen.
    virtual void windowShown() = 0;
};
