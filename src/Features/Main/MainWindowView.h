#pragma once

#include "Features/Main/MainWindowScreens.h"
#include "Features/Main/NavSheet.h"
#include "Features/Main/NavTab.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppNavigationViewModel;
class DSSheetPresenter;
class DSTween;
class QVBoxLayout;
class ServerStatusBanner;
class ServerStatusMonitor;
class SidebarView;

// The main window's content while the user is signed in and set up: the collapsible sidebar
// beside the content card, whose connectivity banner stands above the selected tab's screen, and
// the settings and account sheets over the whole window. Only the selected tab's screen exists;
// the screens and their sheets come from the MainWindowScreens it is given. Each time it comes on
// screen it starts the server status monitor and tells the screens. A new interface language
// builds the selected tab's screen again.
class MainWindowView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSettingsSheetWidth = 700;
    static constexpr int kSettingsSheetHeight = 660;
    static constexpr int kAccountSheetWidth = 680;
    static constexpr int kAccountSheetHeight = 720;
    static constexpr QMargins kContentCardInset{0, 8, 8, 8};
    static constexpr int kBannerSideInset = 16;
    static constexpr int kBannerTopInset = 12;
    static constexpr QSize kMinimumSize{560, 400};

    MainWindowView(AppNavigationViewModel& nav, std::unique_ptr<MainWindowScreens> screens,
                   ServerStatusMonitor& monitor, QWidget* parent = nullptr);
    ~MainWindowView() override;

    SidebarView* sidebar() const { return m_sidebar; }
    ServerStatusBanner* banner() const { return m_banner; }
    QWidget* currentScreen() const { return m_screen; }
    QWidget* contentCard() const { return m_card; }
    DSSheetPresenter* sheetPresenter(NavSheet sheet) const;
    bool isSidebarExpanded() const { return m_sidebarExpanded; }
    void toggleSidebar();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildScreen(NavTab tab);
    void showSelectedTab();
    void presentSheets();
    void placeBanner(bool shown);
    DSSheetPresenter* makeSheet(NavSheet sheet, int width, int height);

    QPointer<AppNavigationViewModel> m_nav;
    std::unique_ptr<MainWindowScreens> m_screens;
    ServerStatusMonitor& m_monitor;
    SidebarView* m_sidebar;
    QWidget* m_card;
    QVBoxLayout* m_cardLayout;
    ServerStatusBanner* m_banner;
    QPointer<QWidget> m_screen;
    std::optional<NavTab> m_screenTab;
    DSSheetPresenter* m_settingsSheet = nullptr;
    DSSheetPresenter* m_accountSheet = nullptr;
    DSTween* m_sidebarWidth;
    bool m_sidebarExpanded = true;
};
