#include "Services/Overlay/BubbleAppsRegistry.h"

#include "Services/System/ApplicationIdentity.h"

#include <QFileInfo>

#include <algorithm>

namespace {

KnownApp known(const char* name, std::initializer_list<const char*> desktopIds, bool enabledByDefault)
{
    KnownApp app{QString::fromUtf8(name), {}, enabledByDefault};
    for (const char* id : desktopIds) {
        app.desktopIds << QString::fromLatin1(id);
    }
    return app;
}

} // namespace

const std::vector<KnownApp>& BubbleAppsRegistry::knownApps()
{
    static const std::vector<KnownApp> apps{
        known("Telegram",
              {"org.telegram.desktop", "telegram-desktop", "telegramdesktop",
               "telegram-desktop_telegram-desktop"},
              true),
        known("WhatsApp", {"whatsapp-for-linux", "com.github.eneshecan.WhatsAppForLinux"}, true),
        known("Discord", {"discord", "com.discordapp.Discord"}, true),
        known("Slack", {"slack", "com.slack.Slack"}, true),
        known("Viber", {"viber", "com.viber.Viber"}, false),
        known("Chrome", {"google-chrome", "com.google.Chrome"}, true),
        known("Firefox", {"firefox-esr", "firefox", "org.mozilla.firefox", "firefox_firefox"}, true),
        known("Brave", {"brave-browser", "com.brave.Browser"}, false),
        known("Obsidian", {"obsidian", "md.obsidian.Obsidian"}, false),
        known("Notion", {"notion-app"}, false),
        known("VS Code", {"code", "com.visualstudio.code", "code_code"}, false),
        known("Cursor", {"cursor"}, false),
        known("Terminal",
              {"org.gnome.Terminal", "org.gnome.Console", "org.kde.konsole", "xfce4-terminal", "debian-xterm",
               "xterm"},
              false),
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
    const std::vector<DesktopEntryIndex::Entry>& installed = entries.entries();
    for (const QString& desktopId : app.desktopIds) {
        const auto entry =
            std::find_if(installed.begin(), installed.end(),
                         [&desktopId](const auto& candidate) { return candidate.id == desktopId; });
        if (entry != installed.end()) {
            return InstalledApp{ApplicationIdentity::identifier(entry->id), app.displayName, entry->icon,
                                false};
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
