#include "Services/System/ApplicationIdentity.h"

#include "Platform/ActiveWindowTracker.h"

#include <QHash>

namespace {

struct Alias
{
    const char* desktopId;
    const char* identifier;
};

constexpr Alias kAliases[] = {
    // Browsers
    {"google-chrome", "com.google.Chrome"},
    {"com.google.Chrome", "com.google.Chrome"},
    {"firefox-esr", "org.mozilla.firefox"},
    {"firefox", "org.mozilla.firefox"},
    {"org.mozilla.firefox", "org.mozilla.firefox"},
    {"firefox_firefox", "org.mozilla.firefox"},
    {"brave-browser", "com.brave.Browser"},
    {"com.brave.Browser", "com.brave.Browser"},
    {"microsoft-edge", "com.microsoft.edgemac"},
    {"com.microsoft.Edge", "com.microsoft.edgemac"},
    {"opera", "com.operasoftware.Opera"},
    {"com.opera.Opera", "com.operasoftware.Opera"},
    // Messengers
    {"org.telegram.desktop", "org.telegram.desktop"},
    {"telegram-desktop", "org.telegram.desktop"},
    {"telegramdesktop", "org.telegram.desktop"},
    {"telegram-desktop_telegram-desktop", "org.telegram.desktop"},
    {"discord", "com.hnc.Discord"},
    {"com.discordapp.Discord", "com.hnc.Discord"},
    {"slack", "com.tinyspeck.slackmacgap"},
    {"com.slack.Slack", "com.tinyspeck.slackmacgap"},
    {"viber", "com.viber.viber"},
    {"com.viber.Viber", "com.viber.viber"},
    {"whatsapp-for-linux", "net.whatsapp.WhatsApp"},
    {"com.github.eneshecan.WhatsAppForLinux", "net.whatsapp.WhatsApp"},
    // Editors and notes
    {"code", "com.microsoft.VSCode"},
    {"com.visualstudio.code", "com.microsoft.VSCode"},
    {"code_code", "com.microsoft.VSCode"},
    {"cursor", "com.todesktop.230313mzl4w4u92"},
    {"obsidian", "md.obsidian"},
    {"md.obsidian.Obsidian", "md.obsidian"},
    {"notion-app", "notion.id"},
    // Terminals
    {"org.gnome.Terminal", "com.apple.Terminal"},
    {"org.gnome.Console", "com.apple.Terminal"},
    {"org.kde.konsole", "com.apple.Terminal"},
    {"xfce4-terminal", "com.apple.Terminal"},
    {"debian-xterm", "com.apple.Terminal"},
    {"xterm", "com.apple.Terminal"},
};

const QHash<QString, QString>& aliases()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> built;
        for (const auto& alias : kAliases) {
            built.insert(QLatin1String(alias.desktopId), QLatin1String(alias.identifier));
        }
        return built;
    }();
    return table;
}

} // namespace

QString ApplicationIdentity::identifier(const QString& desktopId)
{
    return aliases().value(desktopId, desktopId);
}

QStringList ApplicationIdentity::desktopIds(const QString& identifier)
{
    QStringList ids;
    for (const auto& alias : kAliases) {
        if (identifier == QLatin1String(alias.identifier)) {
            ids << QLatin1String(alias.desktopId);
        }
    }
    return ids;
}

std::optional<QString> ApplicationIdentity::frontmost(const ActiveWindowTracker& tracker)
{
    const auto window = tracker.activeWindow();
    if (!window || window->isOwnProcess || window->desktopId.isEmpty()) {
        return std::nullopt;
    }
    return identifier(window->desktopId);
}
