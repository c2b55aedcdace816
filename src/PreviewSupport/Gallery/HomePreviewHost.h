#pragma once

#include <QWidget>

#include <memory>

class FakeClipboard;
class HomePreviewStoreStub;
class HomeView;
class LocalStore;
class MainWindowPreviewAuthStub;
class MonthlyDictationStatsViewModel;
class PreviewLaunchAtLogin;
class QNetworkAccessManager;
class QTemporaryDir;
class SettingsViewModel;
class StatisticsPreviewUsageStub;
class StatisticsViewModel;
class UserDefaults;

// The home screen, 950 x 840 on the content gradient, over the history and usage stand-ins, a
// placeholder token and an empty in-memory cache.
class HomePreviewHost : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize{950, 840};

    explicit HomePreviewHost(QWidget* parent = nullptr);
    // Defined in the .cpp, where the types declared above are complete, since unique_ptr can't
    // destroy an incomplete type.
    ~HomePreviewHost() override;

    HomePreviewStoreStub& store() { return *m_store; }
    StatisticsPreviewUsageStub& usage() { return *m_usage; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Members are destroyed in reverse order, so the folder outlives the defaults object whose
    // file is in it, and each view model goes before the services it was built on.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<HomePreviewStoreStub> m_store;
    std::unique_ptr<StatisticsPreviewUsageStub> m_usage;
    std::unique_ptr<MainWindowPreviewAuthStub> m_tokens;
    std::unique_ptr<StatisticsViewModel> m_statistics;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<PreviewLaunchAtLogin> m_launchAtLogin;
    std::unique_ptr<SettingsViewModel> m_settings;
    std::unique_ptr<LocalStore> m_container;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<MonthlyDictationStatsViewModel> m_monthly;
    std::unique_ptr<FakeClipboard> m_clipboard;
    HomeView* m_view = nullptr;
};
