/*
 * Works out the per-user folders from the XDG variables, with fixed fallbacks when a variable is
 * unusable. The data, cache, state and config getters only build paths and touch no disk.
 * temporary() and runtime() may create a folder through ensureFolder() and return an empty string
 * when they find none they can use, so callers must check for that.
 */
#include "Platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// lstat does not follow links, so a link to a folder fails the S_ISDIR test. The mode must be
// exactly 0700: 0750 is refused, and so is a path that cannot be read.
bool isPrivateFolderOfUser(const QString& path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        return false;
    }
    return S_ISDIR(status.st_mode) && status.st_uid == getuid() && (status.st_mode & 0777) == 0700;
}

// An unset, empty or relative value gives the fallback: XDG_CACHE_HOME=cache yields .cache under
// the home folder. cleanPath drops a trailing slash, so callers can append "/name".
QString xdgFolder(const char* variable, const QString& fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(variable);
    // The XDG rules ignore relative paths.
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) {
        return QDir::cleanPath(value);
    }
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + fallbackUnderHome);
}

} // namespace

QString AppPaths::applicationSupport()
{
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString AppPaths::applicationSupportKestro()
{
    return applicationSupport() + QStringLiteral("/Kestro");
}

QString AppPaths::applicationSupportBundle()
{
    return applicationSupport() + QLatin1Char('/') + QLatin1String(bundleIdentifier);
}

QString AppPaths::caches()
{
    return xdgFolder("XDG_CACHE_HOME", QStringLiteral(".cache"));
}

QString AppPaths::cachesBundle()
{
    return caches() + QLatin1Char('/') + QLatin1String(bundleIdentifier);
}

QString AppPaths::state()
{
    return xdgFolder("XDG_STATE_HOME", QStringLiteral(".local/state")) + QStringLiteral("/Kestro");
}

QString AppPaths::config()
{
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/Kestro");
}

QString AppPaths::temporary()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An unwritable runtime folder, or a failure to set up the subfolder, falls through to the
    // temporary folder. There the user id keeps users apart, as in /tmp/kestro-1000.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isWritable()) {
        const QString path = QDir::cleanPath(runtime) + QStringLiteral("/kestro");
        if (ensureFolder(path, true)) {
            return path;
        }
    }
    const QString path =
        QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/kestro-") + QString::number(getuid());
    if (!ensureFolder(path, true)) {
        return QString();
    }
    return path;
}

QString AppPaths::runtime()
{
    const QString given = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!given.isEmpty() && QDir::isAbsolutePath(given)) {
        return QDir::cleanPath(given);
    }
    const QString uid = QString::number(getuid());
    // This login folder is only accepted if it already exists and is private; it is not created
    // here.
    const QString login = QStringLiteral("/run/user/") + uid;
    if (isPrivateFolderOfUser(login)) {
        return login;
    }
    // Not the temporary folder TMPDIR names: that, too, differs between terminals.
    const QString own = QStringLiteral("/tmp/kestro-runtime-") + uid;
    return ensureFolder(own, true) ? own : QString();
}

void AppPaths::makeOwnFoldersPrivate()
{
    // Missing folders are created too. A failure is ignored, and the remaining folders are still
    // handled.
    for (const QString& folder :
         {applicationSupportKestro(), applicationSupportBundle(), cachesBundle(), config(), state()}) {
        ensureFolder(folder, true);
    }
}

bool AppPaths::ensureFolder(const QString& path, bool privateMode)
{
    QFileInfo info(path);
    // A link planted in a shared folder could point anywhere: a private folder must be real.
    if (privateMode && info.isSymLink()) {
        return false;
    }
    if (info.exists() && !info.isDir()) {
        return false;
    }
    // info keeps what it read before mkpath, so the owner check below queries the path afresh.
    if (!info.exists() && !QDir().mkpath(path)) {
        return false;
    }
    if (!privateMode) {
        return true;
    }
    // A shared /tmp may already hold a folder of this name made by someone else: refuse it.
    if (QFileInfo(path).ownerId() != getuid()) {
        return false;
    }
    // Also tightens a folder that already existed, for example from 0755 to 0700.
    return QFile::setPermissions(path,
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
