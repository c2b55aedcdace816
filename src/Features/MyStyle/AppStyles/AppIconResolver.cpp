/*
 * Answers from the cache first, then tries an application's desktop ids in turn until one yields a
 * usable icon.
 */
#include "Features/MyStyle/AppStyles/AppIconResolver.h"

#include "Platform/DesktopEntryIndex.h"
#include "Services/System/ApplicationIdentity.h"

#include <QFileInfo>

std::optional<QIcon> AppIconResolver::icon(const QString& bundleID)
{
    if (const auto cached = m_cache.constFind(bundleID); cached != m_cache.cend()) {
        return *cached;
    }
    std::optional<QIcon> found = lookUp(bundleID);
    // A miss is not stored, so an application installed later can still be found.
    if (found) {
        m_cache.insert(bundleID, *found);
    }
    return found;
}

std::optional<QIcon> AppIconResolver::lookUp(const QString& bundleID) const
{
    QStringList desktopIds = ApplicationIdentity::desktopIds(bundleID);
    // The identifier itself is tried last, which also covers an application with no listed desktop
    // ids.
    desktopIds.append(bundleID);
    for (const QString& desktopId : desktopIds) {
        const DesktopEntryIndex::Entry* entry = m_entries.entryWithId(desktopId);
        if (!entry || entry->icon.isEmpty()) {
            continue;
        }
        // The entry gives either an absolute path or a theme name. If the file is absent or the
        // theme lacks the name, the next id gets its chance.
        const QFileInfo file(entry->icon);
        if (file.isAbsolute() && file.isFile()) {
            return QIcon(entry->icon);
        }
        if (!file.isAbsolute() && QIcon::hasThemeIcon(entry->icon)) {
            return QIcon::fromTheme(entry->icon);
        }
    }
    return std::nullopt;
}
