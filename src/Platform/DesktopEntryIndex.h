#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <future>
#include <optional>
#include <vector>

// The applications installed for the user, read from the XDG .desktop files (user entries first,
// then $XDG_DATA_DIRS, flatpak and snap exports). It maps a running window back to the entry of
// its application: the entry's id is the application's identity on this desktop.
//
// An index read in the background answers its first question once the reading has ended; every
// question, from any thread, sees the whole index.
class DesktopEntryIndex
{
public:
    struct Entry
    {
        // The desktop-file id without ".desktop" ("org.gnome.Terminal").
        QString id;
        QString name;
        QString startupWmClass;
        // The file name of the program the entry runs ("firefox-esr").
        QString program;
        // The icon's theme name or file path ("firefox-esr").
        QString icon;
        // The .desktop file it was read from; empty for an entry parsed from a text.
        QString path;
    };

    // Reads every folder at once; an entry found earlier hides a later one with the same id.
    static DesktopEntryIndex load();
    static DesktopEntryIndex load(const QStringList& applicationFolders);
    // Starts reading the folders on a thread of its own and returns at once: the start of the
    // application reads them while it builds everything else.
    static DesktopEntryIndex loadInBackground();
    static DesktopEntryIndex loadInBackground(const QStringList& applicationFolders);
    static QStringList standardApplicationFolders();
    // The entry of one .desktop file, its id being the file name without ".desktop"; none for
    // anything else, an unreadable file or an entry marked hidden.
    static std::optional<Entry> entryAt(const QString& path);
    // The entry in a .desktop file's text; none when it is marked hidden.
    static std::optional<Entry> parseEntry(const QByteArray& text, const QString& id);

    // An entry is a few KiB; a larger file, a pipe or a device at an entry's name is passed over.
    static constexpr qint64 kMaxEntryBytes = 1024 * 1024;

    const std::vector<Entry>& entries() const;
    // The entry whose id is exactly this one; null when none is installed under it.
    const Entry* entryWithId(const QString& id) const;

    // The entry of the window with this WM_CLASS and process: first by StartupWMClass, then by
    // an id equal to the class (or ending in ".<class>"), then by the program the process runs.
    std::optional<Entry> find(const QString& wmClassInstance, const QString& wmClassName, qint64 pid) const;

private:
    std::optional<Entry> findByWmClass(const QString& wmClass) const;
    std::optional<Entry> findById(const QString& wmClass) const;
    std::optional<Entry> findByProgram(const QString& program) const;

    static std::vector<Entry> read(const QStringList& applicationFolders);

    // Set by the reading in the background: the entries once it has ended.
    std::shared_future<std::vector<Entry>> m_reading;
    std::vector<Entry> m_entries;
};
