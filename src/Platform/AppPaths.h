#pragma once

#include <QString>

// Where the application keeps its files, following the XDG base directories.
//
//   applicationSupport()        $XDG_DATA_HOME                 (~/.local/share)
//   applicationSupportKestro()  $XDG_DATA_HOME/Kestro          history, local cache, agent files
//   applicationSupportBundle()  $XDG_DATA_HOME/io.kestro.Kestro meetings
//   caches()                    $XDG_CACHE_HOME                (~/.cache)
//   cachesBundle()              $XDG_CACHE_HOME/io.kestro.Kestro
//   state()                     $XDG_STATE_HOME/Kestro         logs
//   temporary()                 $XDG_RUNTIME_DIR/kestro, else $TMPDIR/kestro-<uid>; always 0700
//
// Folders are created on demand; the private ones (temporary, state) with mode 0700. The
// functions read the environment at each call, so tests can point them at a temporary folder.
// temporary() is empty when neither place gives a private folder (the shared one is taken by
// another user, or is a link): callers then keep their data in memory.
class AppPaths
{
public:
    static constexpr auto bundleIdentifier = "io.kestro.Kestro";

    static QString applicationSupport();
    static QString applicationSupportKestro();
    static QString applicationSupportBundle();
    static QString caches();
    static QString cachesBundle();
    static QString state();
    static QString temporary();
    static QString config();

    // Creates the folder (and its parents) if needed; with privateMode the folder itself gets
    // mode 0700 and an existing one is tightened to it, while one owned by another user or a
    // symbolic link is refused. Returns false when it cannot be made.
    static bool ensureFolder(const QString& path, bool privateMode = false);

    // Makes the application's own folders (data, meetings, caches, settings, state) private,
    // creating them and tightening those an earlier version left readable by others: whatever
    // lies inside is then the user's alone. Called once at start.
    static void makeOwnFoldersPrivate();
};
