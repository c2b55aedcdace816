#pragma once

#include "Features/Settings/SettingsTab.h"

#include <QWidget>

#include <memory>

class PreviewLaunchAtLogin;
class QTemporaryDir;
class SettingsPreviewPlatform;
class SettingsSheetView;
class SettingsViewModel;
class UserDefaults;

// The settings sheet alone, 700 x 660 on the sheet colour, over preferences in a temporary file
// and the preview desktop (eight known applications installed, the accessibility bus off).
class SettingsSheetPreviewHost : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize{700, 660};

    explicit SettingsSheetPreviewHost(SettingsTab tab = SettingsTab::general, QWidget* parent = nullptr);
    ~SettingsSheetPreviewHost() override;

    SettingsViewModel& settings() { return *m_settings; }
    SettingsSheetView* sheet() const { return m_sheet; }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<PreviewLaunchAtLogin> m_launchAtLogin;
    std::unique_ptr<SettingsViewModel> m_settings;
    std::unique_ptr<SettingsPreviewPlatform> m_platform;
    SettingsSheetView* m_sheet = nullptr;
};
