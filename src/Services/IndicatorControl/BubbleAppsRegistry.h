#pragma once

#include "Platform/DesktopEntryIndex.h"
#include "Services/IndicatorControl/InstalledApp.h"
#include "Services/IndicatorControl/KnownApp.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

// The catalogue of well-known applications that the settings offer as the bubble's allow-list, and
// how they and the applications the user adds by hand are found among the installed .desktop files.
// Reading the files is disk work: callers run it off the main thread. Keeps no state.
class BubbleAppsRegistry
{
public:
    struct Resolved
    {
        InstalledApp app;
        bool enabledByDefault = false;
    };

    static const std::vector<KnownApp>& knownApps();

    // Every catalogue application installed, in catalogue order.
    static std::vector<Resolved> resolveInstalled(const DesktopEntryIndex& entries);
    // The first installed desktop id of the row's application, as the application it stands for.
    static std::optional<InstalledApp> resolveKnownApp(const KnownApp& app, const DesktopEntryIndex& entries);
    // The application of a .desktop file the user picked; none for anything else.
    static std::optional<InstalledApp> resolveCustomApp(const QString& desktopFilePath);
    static QSet<QString> defaultEnabledBundleIDs(const std::vector<Resolved>& resolved);
};
