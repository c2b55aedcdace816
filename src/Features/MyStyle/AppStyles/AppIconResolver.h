#pragma once

#include <QHash>
#include <QIcon>
#include <QString>

#include <optional>

class DesktopEntryIndex;

// The icon of an application by its identifier: the icon of its installed .desktop entry (a
// well-known application under any of its desktop ids), from the icon theme or a file. Icons
// found are kept for the resolver's life; a miss is asked again next time. Main thread only.
class AppIconResolver
{
public:
    explicit AppIconResolver(const DesktopEntryIndex& entries) : m_entries(entries) {}

    std::optional<QIcon> icon(const QString& bundleID);

private:
    std::optional<QIcon> lookUp(const QString& bundleID) const;

    const DesktopEntryIndex& m_entries;
    QHash<QString, QIcon> m_cache;
};
