/*
 * Watches folder trees with inotify on a thread of its own. InotifyFileWatch only posts requests
 * to the core, which alone uses the descriptor, the notifier and the folder map while that thread
 * runs. There a breadth-first walk puts a watch on each folder it accepts, and waiting events are
 * later turned into paths and sent as one list. The core's signals reach the caller's thread
 * through its event loop, so some may still arrive after stop().
 */
#include "Platform/Linux/InotifyFileWatch.h"

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <deque>

// Lives on the watch thread: owns the inotify descriptor and the map of watches.
class InotifyWatcherCore : public QObject
{
    Q_OBJECT

public:
    explicit InotifyWatcherCore(int maxFolders) : m_maxFolders(maxFolders) {}
    ~InotifyWatcherCore() override { close(); }

    void watch(const QStringList& roots, const FileWatch::FolderFilter& skipFolder)
    {
        // A new call replaces the earlier roots, and an empty list just ends the watching.
        close();
        if (roots.isEmpty()) {
            return;
        }
        m_skip = skipFolder;
        // Non-blocking, because readEvents() reads until nothing is left and its last read would
        // otherwise hang the thread.
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd < 0) {
            return;
        }
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &InotifyWatcherCore::readEvents);
        for (const QString& root : roots) {
            addTree(root, root);
        }
    }

    void close()
    {
        // The notifier goes first, so that it never watches a descriptor that is already closed.
        delete m_notifier;
        m_notifier = nullptr;
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = -1;
        m_folders.clear();
        m_limitReported = false;
    }

Q_SIGNALS:
    void changed(const QStringList& paths);
    void limitReached(const QString& root, int watchedFolders);

private:
    static constexpr uint32_t kMask = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO |
                                      IN_DELETE | IN_DELETE_SELF | IN_ONLYDIR;

    bool addFolder(const QString& folder, const QString& root)
    {
        if (m_folders.size() >= m_maxFolders) {
            reportLimit(root);
            return false;
        }
        const int wd = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), kMask);
        if (wd < 0) {
            // ENOSPC means the user's inotify watches are used up; other failures, such as a
            // folder deleted meanwhile, are passed over without a report.
            if (errno == ENOSPC) {
                reportLimit(root);
            }
            return false;
        }
        // inotify returns the same number for a folder it already watches, so overlapping roots
        // overwrite an entry and do not count twice.
        m_folders.insert(wd, folder);
        return true;
    }

    void addTree(const QString& top, const QString& root)
    {
        std::deque<QString> queue{top};
        while (!queue.empty()) {
            const QString folder = queue.front();
            queue.pop_front();
            // Skipping a folder leaves out everything below it, as its children are never queued.
            if (m_skip && m_skip(folder)) {
                continue;
            }
            if (!addFolder(folder, root)) {
                // Once the limit has been reported, a failure ends the walk; before that it costs
                // only this folder and its subtree.
                if (m_limitReported) {
                    return;
                }
                continue;
            }
            QDirIterator children(folder,
                                  QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
            while (children.hasNext()) {
                queue.push_back(children.next());
            }
        }
    }

    void reportLimit(const QString& root)
    {
        if (!m_limitReported) {
            m_limitReported = true;
            Q_EMIT limitReached(root, int(m_folders.size()));
        }
    }

    void readEvents()
    {
        // Events are read in place through a cast, so the buffer needs their alignment.
        alignas(inotify_event) char buffer[16 * 1024];
        QStringList paths;
        for (;;) {
            const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
            if (length <= 0) {
                break;
            }
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                // The name's len bytes follow the 16-byte header: with len 16, the next event
                // starts 32 bytes on.
                offset += ssize_t(sizeof(inotify_event) + event->len);
                handle(*event, paths);
            }
        }
        if (!paths.isEmpty()) {
            Q_EMIT changed(paths);
        }
    }

    void handle(const inotify_event& event, QStringList& paths)
    {
        // The kernel sends this when a watch is gone, for instance with its folder; dropping the
        // entry frees a place under m_maxFolders.
        if (event.mask & IN_IGNORED) {
            m_folders.remove(event.wd);
            return;
        }
        const auto folder = m_folders.constFind(event.wd);
        if (folder == m_folders.cend()) {
            return;
        }
        const QString parent = *folder;
        // Without a name the event concerns the watched folder itself, otherwise a child of it.
        const QString path =
            event.len > 0 ? parent + QLatin1Char('/') + QFile::decodeName(event.name) : parent;
        paths.append(path);
        // inotify does not descend by itself, so a folder created or moved in is walked with
        // whatever subfolders it already has.
        if ((event.mask & IN_ISDIR) && (event.mask & (IN_CREATE | IN_MOVED_TO))) {
            addTree(path, parent);
        }
    }

    int m_maxFolders;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QHash<int, QString> m_folders;
    FileWatch::FolderFilter m_skip;
    bool m_limitReported = false;
};

InotifyFileWatch::InotifyFileWatch(int maxFolders, QObject* parent)
    : FileWatch(parent), m_core(new InotifyWatcherCore(maxFolders))
{
    m_thread.setObjectName(QStringLiteral("kestro.file-watch"));
    m_core->moveToThread(&m_thread);
    // Deletes the core on its own thread, where its notifier lives.
    connect(&m_thread, &QThread::finished, m_core, &QObject::deleteLater);
    connect(m_core, &InotifyWatcherCore::changed, this, &FileWatch::changed);
    connect(m_core, &InotifyWatcherCore::limitReached, this, &FileWatch::limitReached);
}

InotifyFileWatch::~InotifyFileWatch()
{
    if (!m_thread.isRunning()) {
        // Never asked to watch: the core has no descriptor and nothing queued that matters.
        delete m_core;
        return;
    }
    m_thread.quit();
    // A QThread must not be destroyed while it runs.
    m_thread.wait();
}

void InotifyFileWatch::watch(const QStringList& roots, FolderFilter skipFolder)
{
    // The thread starts with the first trees to watch, so a watch that is never used costs none.
    if (!m_thread.isRunning()) {
        if (roots.isEmpty()) {
            return;
        }
        m_thread.start();
    }
    // Runs on the core's thread, in the order of the calls.
    QMetaObject::invokeMethod(m_core, [core = m_core, roots, skipFolder = std::move(skipFolder)] {
        core->watch(roots, skipFolder);
    });
}

void InotifyFileWatch::stop()
{
    if (!m_thread.isRunning()) {
        return;
    }
    QMetaObject::invokeMethod(m_core, [core = m_core] { core->close(); });
}

#include "InotifyFileWatch.moc"
