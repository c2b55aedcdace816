#pragma once

#include "Platform/DesktopEntryIndex.h"

#include <QString>
#include <QStringList>

#include <vector>

// The applications' entries of some folders, read at the first question and kept until one of
// the folders changes: an entry added, removed or renamed in a folder or in a folder under it
// (which moves that folder's modification time), or a folder that comes or goes. A folder changed
// within a second of the last reading is read again at the next question: its clock may not tell
// apart two changes made in the same moment. An entry edited where it lies, which moves no
// folder's time, is seen at the next change of its folder. Main thread.
class DesktopEntryCache
{
public:
    explicit DesktopEntryCache(QStringList applicationFolders);

    const DesktopEntryIndex& entries();
    const QStringList& folders() const { return m_folders; }

private:
    struct FolderTime
    {
        QString path;
        // Nanoseconds since the epoch; -1 while the folder is not there.
        qint64 modifiedNs = -1;

        bool operator==(const FolderTime&) const = default;
    };

    std::vector<FolderTime> folderTimes() const;
    bool isCurrent(const std::vector<FolderTime>& times) const;

    QStringList m_folders;
    DesktopEntryIndex m_index;
    std::vector<FolderTime> m_readTimes;
    qint64 m_readAtNs = 0;
    bool m_read = false;
};
