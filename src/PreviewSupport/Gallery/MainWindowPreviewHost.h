/*
 * Declares a fixed-size widget that owns a complete main window and the services under it. The
 * navigation model it exposes is the one the window was built on, so a caller can drive the window
 * after construction. The window itself is exposed too, and both stay owned by the host.
 */
#pragma once

#include <QWidget>

#include <memory>

class AppNavigationViewModel;
class DesktopEntryIndex;
class FakeClipboard;
class FakeUrlOpener;
class HomePreviewStoreStub;
class LocalStore;
class MainWindowPreviewAuthStub;
class MainWindowSession;
class MainWindowView;
class PreviewLaunchAtLogin;
class QNetworkAccessManager;
class ServerStatusMonitor;
class QTemporaryDir;
class SettingsPreviewPlatform;
class SettingsViewModel;
class StatisticsPreviewUsageStub;
class UserDefaults;

// The main window as a signed-in sample account sees it: its own navigation, settings and an
// in-memory cache, the account, usage and history stand-ins, and the real stores of the screens.
class MainWindowPreviewHost : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize{1157, 760};

    explicit MainWindowPreviewHost(QWidget* parent = nullptr);
    // Defined in the .cpp because unique_ptr needs the complete types to destroy them.
    ~MainWindowPreviewHost() override;

    AppNavigationViewModel& nav() { return *m_nav; }
    MainWindowView* view() const { return m_view; }

private:
    // Reverse destruction order keeps dependencies alive: m_session goes first, then the index,
    // network manager and store it was built with. The temporary folder goes last, after the
    // defaults object whose file is in it.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<AppNavigationViewModel> m_nav;
    std::unique_ptr<MainWindowPreviewAuthStub> m_auth;
    std::unique_ptr<StatisticsPreviewUsageStub> m_usage;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<PreviewLaunchAtLogin> m_launchAtLogin;
    std::unique_ptr<SettingsViewModel> m_settings;
    std::unique_ptr<SettingsPreviewPlatform> m_settingsPlatform;
    std::unique_ptr<HomePreviewStoreStub> m_store;
    std::unique_ptr<LocalStore> m_container;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<ServerStatusMonitor> m_serverStatus;
    std::unique_ptr<FakeClipboard> m_clipboard;
    std::unique_ptr<FakeUrlOpener> m_urlOpener;
    std::unique_ptr<DesktopEntryIndex> m_desktopEntries;
    std::unique_ptr<MainWindowSession> m_session;
    MainWindowView* m_view = nullptr;
};
