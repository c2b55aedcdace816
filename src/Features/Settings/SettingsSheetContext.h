#pragma once

#include "Services/IndicatorControl/BubbleAppsRegistry.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class DictationPermissions;
class QWidget;
class SettingsViewModel;
class ShortcutBinding;
class UpdateChecker;

// What the settings sheet works with, handed over by the composition root: the preferences, the
// update checker, the permission checks and the desktop actions the tabs start. Every reference
// outlives the sheets made with it.
struct SettingsSheetContext
{
    using InstalledAppsScan = std::function<std::vector<BubbleAppsRegistry::Resolved>()>;
    using ApplicationPicker = std::function<std::optional<QString>(QWidget* parent)>;

    SettingsViewModel& settings;
    UpdateChecker& updates;
    DictationPermissions& permissions;
    // The running version, shown on the updates tab; empty when unknown.
    QString appVersion;
    // Shows where the login item lives (the autostart folder).
    std::function<void()> openLoginItems;
    // Finds the known applications installed; runs on a worker thread.
    InstalledAppsScan scanInstalledApps;
    // Asks the user for an application's .desktop file; none when cancelled.
    ApplicationPicker pickApplication;
    // The agent tab's content, made anew at each selection; without one the tab is not listed.
    std::function<QWidget*()> agentTab;
    // The desktop's binding of the global keys (a Wayland desktop's shortcuts); without one the
    // general tab shows no binding row.
    ShortcutBinding* shortcutBinding = nullptr;
};
