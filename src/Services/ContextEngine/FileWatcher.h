#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <optional>

class FileWatch;

// Follows project folder trees and reports the files that changed in them, in batches gathered
// over 0.3 s, without paths inside version-control, build and dependency folders. Lives on the
// main thread.
class FileWatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr int kLatencyMs = 300;

    explicit FileWatcher(FileWatch& watch, QObject* parent = nullptr);
    ~FileWatcher() override;

    // Watches these trees. The same set in another order changes nothing; an empty list stops.
    void watch(const QStringList& roots);
    void stop();
    QStringList roots() const { return m_roots; }

    // Whether a path lies in a folder that is never reported.
    static bool isIgnored(const QString& path);
    // The nearest folder at or above `path` that holds a ".git" entry, never "/" or the home
    // folder; a folder outside any repository is its own root; "/" and the home folder have none.
    static std::optional<QString> projectRoot(const QString& path, const QString& home);
    static std::optional<QString> projectRoot(const QString& path);

Q_SIGNALS:
    // A non-empty batch of changed paths, in the order they were seen.
    void filesChanged(const QStringList& paths);
    // The trees are larger than the watch can follow: changes past the bound are not reported.
    void tooLarge(const QString& root, int watchedFolders);

private:
    void received(const QStringList& paths);
    void deliver();

    FileWatch& m_watch;
    QStringList m_roots;
    QStringList m_pending;
    QTimer m_batch;
};
