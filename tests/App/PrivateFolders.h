#pragma once

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

// The environment with the user's folders (configuration, data, state, cache and the runtime
// folder, 0700) inside the test's own folder, so a process started with it finds no instance, no
// settings and no files of another run.
inline QProcessEnvironment withPrivateFolders(QProcessEnvironment environment, const QTemporaryDir& dir)
{
    for (const char* variable :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        environment.insert(QLatin1String(variable), dir.filePath(QLatin1String(variable)));
    }
    QDir().mkpath(dir.filePath(QStringLiteral("XDG_RUNTIME_DIR")));
    QFile::setPermissions(dir.filePath(QStringLiteral("XDG_RUNTIME_DIR")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return environment;
}
