#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

// Follows folder trees and reports the paths of files and folders that change in them (created,
// written, moved, deleted). Folders made later inside a tree are followed too.
//
// Threading: the owner calls watch() and stop() from its own thread; the walk of the trees and the
// reading of changes happen on a thread of the implementation, and `changed` and `limitReached`
// are emitted on the owner's thread. Changes are raw: a path may come several times.
class FileWatch : public QObject
{
    Q_OBJECT

public:
    // Whether a folder (a full path) is left out together with everything below it.
    using FolderFilter = std::function<bool(const QString& folder)>;

    using QObject::QObject;

    // Replaces what is watched with these trees. An empty list stops watching.
    virtual void watch(const QStringList& roots, FolderFilter skipFolder) = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    void changed(const QStringList& paths);
    // The trees hold more folders than can be watched: the folders past the bound are not
    // followed. `root` is the tree where the bound was reached.
    void limitReached(const QString& root, int watchedFolders);
};
