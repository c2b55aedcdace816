/*
 * Turns what BubbleAppsRegistry resolves from desktop entries into plain AppRef values of id and
 * name. The scan blocks while it loads the entries, so start wraps the same function in a future.
 */
#include "Features/MyStyle/AppStyles/InstalledAppsScan.h"

#include "Platform/DesktopEntryIndex.h"
#include "Services/IndicatorControl/BubbleAppsRegistry.h"

#include <QtConcurrent/QtConcurrentRun>

QList<AppRef> InstalledAppsScan::scan(const QStringList& applicationFolders)
{
    const DesktopEntryIndex entries = DesktopEntryIndex::load(applicationFolders);
    QList<AppRef> apps;
    for (const BubbleAppsRegistry::Resolved& resolved : BubbleAppsRegistry::resolveInstalled(entries)) {
        apps.append(AppRef{resolved.app.id, resolved.app.displayName});
    }
    return apps;
}

QFuture<QList<AppRef>> InstalledAppsScan::start(const QStringList& applicationFolders)
{
    // The folder list is captured by value, since the caller's reference may be gone when the
    // worker runs.
    return QtConcurrent::run([applicationFolders] { return scan(applicationFolders); });
}

std::optional<AppRef> InstalledAppsScan::appAt(const QString& desktopFilePath)
{
    const std::optional<InstalledApp> app = BubbleAppsRegistry::resolveCustomApp(desktopFilePath);
    if (!app) {
        return std::nullopt;
    }
    return AppRef{app->id, app->displayName};
}
