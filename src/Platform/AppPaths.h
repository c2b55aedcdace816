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
//   runtime()                   $XDG_RUNTIME_DIR, else /run/user/<uid>, else /tmp/kestro-runtime-<uid>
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
    // The user's runtime folder, found the same from every terminal of the user: $XDG_RUNTIME_DIR
    // where it is set, else the login's /run/user/<uid> where it is the user's own with mode 0700
    // (a terminal after su has no XDG_RUNTIME_DIR), else a private /tmp/kestro-runtime-<uid>
    // (made 0700, refused when another user owns it or it is a link). Empty when none is.
    static QString runtime();

    // Creates the folder (and its parents) if needed; with privateMode the folder itself gets
    // mode 0700 and an existing one is tightened to it, while one owned by another user or a
    // symbolic link is refused. Returns false when it cannot be made.
    static bool ensureFolder(const QString& path, bool privateMode = false);

    // Makes the application's own folders (data, meetings, caches, settings, state) private,
    // creating them and tightening those an earlier version left readable by others: whatever
    // lies inside is then the user's alone. Called once at start.
    static void makeOwnFoldersPrivate();
};
