#pragma once

#include "Features/Main/NavSheet.h"
#include "Features/Main/NavTab.h"
#include "Features/MyStyle/MyStyleEditors.h"
#include "Features/Settings/SettingsSheetContext.h"
#include "Models/Support/NewTicketDraft.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

class AppNavigationViewModel;
class Clipboard;
class DSSheetPresenter;
class DSTween;
class MainWindowSession;

class MyStyleStores;
class QVBoxLayout;
class ServerStatusBanner;
class ServerStatusMonitor;
class SidebarView;
class TranscriptionHistoryPersisting;
class UrlOpener;

// The main window's content while the user is signed in and set up: the collapsible sidebar
// beside the content card, whose connectivity banner stands above the selected tab's screen, and
// the settings and account sheets over the whole window. Only the selected tab's screen exists;
// the stores behind the screens belong to the session. Each time it comes on screen it starts the
// server status monitor and refreshes the usage figures; the first time it also loads the support
// tickets and polls them every 300 s for the sidebar's unread count. A ticket sent from the
// new-ticket sheet is opened on the support tab at once. A new interface language builds the selected
// tab's screen again.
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
    static constexpr int kNewTicketSheetWidth = 600;
    static constexpr int kNewTicketSheetHeight = 640;
    static constexpr int kSupportPollSeconds = 300;

    MainWindowView(AppNavigationViewModel& nav, MainWindowSession& session,
                   TranscriptionHistoryPersisting& store, SettingsSheetContext settings,
                   ServerStatusMonitor& monitor, Clipboard& clipboard, UrlOpener& urlOpener,
                   QWidget* parent = nullptr);

    SidebarView* sidebar() const { return m_sidebar; }
    ServerStatusBanner* banner() const { return m_banner; }
    QWidget* currentScreen() const { return m_screen; }
    QWidget* contentCard() const { return m_card; }
    DSSheetPresenter* sheetPresenter(NavSheet sheet) const;
    DSSheetPresenter* newTicketSheet() const { return m_newTicketSheet; }
    void openNewTicket();
    // The command and dictionary sheets of the "Мой стиль" screen; none before it was first shown.
    MyStyleEditors* myStyleEditors() const { return m_myStyleEditors; }
    bool isSidebarExpanded() const { return m_sidebarExpanded; }
    void toggleSidebar();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildScreen(NavTab tab);
    QWidget* buildMyStyleScreen(MyStyleStores& stores);
    void showSelectedTab();
    void presentSheets();
    void placeBanner(bool shown);
    QWidget* buildNewTicketSheet();
    QCoro::Task<> sendNewTicket(NewTicketDraft draft);
    QCoro::Task<> pollSupport();
    DSSheetPresenter* makeSheet(NavSheet sheet, int width, int height, std::function<QWidget*()> panel);

    QPointer<AppNavigationViewModel> m_nav;
    QPointer<MainWindowSession> m_session;
    TranscriptionHistoryPersisting& m_store;
    SettingsSheetContext m_settingsContext;
    SettingsViewModel& m_settings;
    ServerStatusMonitor& m_monitor;
    Clipboard& m_clipboard;
    UrlOpener& m_urlOpener;
    SidebarView* m_sidebar;
    QWidget* m_card;
    QVBoxLayout* m_cardLayout;
    ServerStatusBanner* m_banner;
    QPointer<QWidget> m_screen;
    std::optional<NavTab> m_screenTab;
    DSSheetPresenter* m_settingsSheet = nullptr;
    DSSheetPresenter* m_accountSheet = nullptr;
    DSSheetPresenter* m_newTicketSheet = nullptr;
    bool m_supportPolling = false;
    QPointer<MyStyleEditors> m_myStyleEditors;
    DSTween* m_sidebarWidth;
    bool m_sidebarExpanded = true;
};
