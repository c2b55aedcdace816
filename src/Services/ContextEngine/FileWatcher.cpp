#include "Services/ContextEngine/FileWatcher.h"

#include "Platform/FileWatch.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QStringList& ignoredParts()
{
    static const QStringList parts{QStringLiteral("/.git/"),         QStringLiteral("/DerivedData/"),
                                   QStringLiteral("/node_modules/"), QStringLiteral("/.build/"),
                                   QStringLiteral("/.next/"),        QStringLiteral("xcuserdata"),
                                   QStringLiteral(".DS_Store"),      QStringLiteral("/target/")};
    return parts;
}

QStringList sorted(QStringList list)
{
    list.sort();
    list.removeDuplicates();
    return list;
}

} // namespace

FileWatcher::FileWatcher(FileWatch& watch, QObject* parent) : QObject(parent), m_watch(watch)
{
    m_batch.setSingleShot(true);
    m_batch.setInterval(kLatencyMs);
    connect(&m_batch, &QTimer::timeout, this, &FileWatcher::deliver);
    connect(&m_watch, &FileWatch::changed, this, &FileWatcher::received);
    connect(&m_watch, &FileWatch::limitReached, this, &FileWatcher::tooLarge);
}

FileWatcher::~FileWatcher()
{
    stop();
}

bool FileWatcher::isIgnored(const QString& path)
{
    for (const QString& part : ignoredParts()) {
        if (path.contains(part)) {
            return true;
        }
    }
    return false;
}

void FileWatcher::watch(const QStringList& roots)
{
    const QStringList wanted = sorted(roots);
    if (wanted == m_roots) {
        return;
    }
    if (wanted.isEmpty()) {
        stop();
        return;
    }
    m_roots = wanted;
    m_pending.clear();
    m_batch.stop();
    // A folder is skipped with its tree when its path, seen as a folder, would be ignored.
    m_watch.watch(m_roots, [](const QString& folder) { return isIgnored(folder + QLatin1Char('/')); });
}

void FileWatcher::stop()
{
    if (m_roots.isEmpty()) {
        return;
    }
    m_roots.clear();
    m_pending.clear();
    m_batch.stop();
    m_watch.stop();
}

void FileWatcher::received(const QStringList& paths)
{
    if (m_roots.isEmpty()) {
        return;
    }
    for (const QString& path : paths) {
        if (!isIgnored(path)) {
            m_pending.append(path);
        }
    }
    if (!m_pending.isEmpty() && !m_batch.isActive()) {
        m_batch.start();
    }
}

void FileWatcher::deliver()
{
    const QStringList batch = std::exchange(m_pending, {});
    if (!batch.isEmpty()) {
        Q_EMIT filesChanged(batch);
    }
}

std::optional<QString> FileWatcher::projectRoot(const QString& path, const QString& home)
{
    const QString given = QDir::cleanPath(path);
    QString current = given;
    for (;;) {
        if (current == QStringLiteral("/") || current == home) {
            if (given == QStringLiteral("/") || given == home) {
                return std::nullopt;
            }
            return path;
        }
        if (QFileInfo::exists(current + QStringLiteral("/.git"))) {
            return current;
        }
        const qsizetype slash = current.lastIndexOf(QLatin1Char('/'));
        current = slash <= 0 ? QStringLiteral("/") : current.left(slash);
    }
}

std::optional<QString> FileWatcher::projectRoot(const QString& path)
{
    return projectRoot(path, QDir::cleanPath(QDir::homePath()));
}
