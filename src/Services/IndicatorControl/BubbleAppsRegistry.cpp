#include "Services/IndicatorControl/BubbleAppsRegistry.h"

#include "Services/System/ApplicationIdentity.h"

const std::vector<KnownApp>& BubbleAppsRegistry::knownApps()
{
    static const std::vector<KnownApp> apps{
        KnownApp{"Telegram", "org.telegram.desktop", true},
        KnownApp{"WhatsApp", "net.whatsapp.WhatsApp", true},
        KnownApp{"Discord", "com.hnc.Discord", true},
        KnownApp{"Slack", "com.tinyspeck.slackmacgap", true},
        KnownApp{"Viber", "com.viber.viber", false},
        KnownApp{"Chrome", "com.google.Chrome", true},
        KnownApp{"Firefox", "org.mozilla.firefox", true},
        KnownApp{"Brave", "com.brave.Browser", false},
        KnownApp{"Obsidian", "md.obsidian", false},
        KnownApp{"Notion", "notion.id", false},
        KnownApp{"VS Code", "com.microsoft.VSCode", false},
        KnownApp{"Cursor", "com.todesktop.230313mzl4w4u92", false},
        KnownApp{"Terminal", "com.apple.Terminal", false},
    };
    return apps;
}

std::vector<BubbleAppsRegistry::Resolved>
BubbleAppsRegistry::resolveInstalled(const DesktopEntryIndex& entries)
{
    std::vector<Resolved> resolved;
    for (const KnownApp& row : knownApps()) {
        if (auto app = resolveKnownApp(row, entries)) {
            resolved.push_back({std::move(*app), row.enabledByDefault});
        }
    }
    return resolved;
}

std::optional<InstalledApp> BubbleAppsRegistry::resolveKnownApp(const KnownApp& app,
                                                                const DesktopEntryIndex& entries)
{
    for (const QString& desktopId : ApplicationIdentity::desktopIds(app.identifier)) {
        if (const DesktopEntryIndex::Entry* entry = entries.entryWithId(desktopId)) {
            return InstalledApp{app.identifier, app.displayName, entry->icon, false};
        }
    }
    return std::nullopt;
}

std::optional<InstalledApp> BubbleAppsRegistry::resolveCustomApp(const QString& desktopFilePath)
{
    const std::optional<DesktopEntryIndex::Entry> entry = DesktopEntryIndex::entryAt(desktopFilePath);
    if (!entry || entry->id.isEmpty()) {
        return std::nullopt;
    }
    const QString name = entry->name.isEmpty() ? entry->id : entry->name;
    return InstalledApp{ApplicationIdentity::identifier(entry->id), name, entry->icon, true};
}

QSet<QString> BubbleAppsRegistry::defaultEnabledBundleIDs(const std::vector<Resolved>& resolved)
{
    QSet<QString> ids;
    for (const Resolved& entry : resolved) {
        if (entry.enabledByDefault) {
            ids.insert(entry.app.id);
        }
    }
    return ids;
}
