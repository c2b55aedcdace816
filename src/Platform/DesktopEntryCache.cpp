#include "Platform/DesktopEntryCache.h"

#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

namespace {

constexpr qint64 kNsPerSecond = 1'000'000'000;

qint64 modifiedNs(const QString& path)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return -1;
    return qint64(info.st_mtim.tv_sec) * kNsPerSecond + info.st_mtim.tv_nsec;
}

qint64 nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

} // namespace

DesktopEntryCache::DesktopEntryCache(QStringList applicationFolders)
    : m_folders(std::move(applicationFolders))
{}

const DesktopEntryIndex& DesktopEntryCache::entries()
{
    std::vector<FolderTime> times = folderTimes();
    if (isCurrent(times))
        return m_index;
    m_readAtNs = nowNs();
    m_index = DesktopEntryIndex::load(m_folders);
    m_readTimes = std::move(times);
    m_read = true;
    return m_index;
}

std::vector<DesktopEntryCache::FolderTime> DesktopEntryCache::folderTimes() const
{
    std::vector<FolderTime> times;
    for (const QString& folder : m_folders) {
        times.push_back({folder, modifiedNs(folder)});
        if (times.back().modifiedNs < 0)
            continue;
        QDirIterator below(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (below.hasNext()) {
            const QString path = below.next();
            times.push_back({path, modifiedNs(path)});
        }
    }
    return times;
}

bool DesktopEntryCache::isCurrent(const std::vector<FolderTime>& times) const
{
    if (!m_read || times != m_readTimes)
        return false;
    return std::none_of(times.begin(), times.end(), [this](const FolderTime& folder) {
        return folder.modifiedNs >= m_readAtNs - kNsPerSecond;
    });
}
