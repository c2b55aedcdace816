#pragma once

#include "Platform/FileWatch.h"

#include <QThread>

class InotifyWatcherCore;

// Recursive inotify: one watch per folder, at most `maxFolders` (or as many as the system's
// max_user_watches allows); the walk and the reads run on the thread "kestro.file-watch", started
// by the first watch() and ended with the object.
class InotifyFileWatch : public FileWatch
{
    Q_OBJECT

public:
    static constexpr int kDefaultMaxFolders = 8192;

    explicit InotifyFileWatch(int maxFolders = kDefaultMaxFolders, QObject* parent = nullptr);
    ~InotifyFileWatch() override;

    void watch(const QStringList& roots, FolderFilter skipFolder) override;
    void stop() override;

private:
    QThread m_thread;
    InotifyWatcherCore* m_core = nullptr;
};
