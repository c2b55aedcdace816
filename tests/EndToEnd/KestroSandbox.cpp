/*
 * Lays out a temporary folder and points the application at it through environment variables. The
 * constructor makes the folders, the Info.plist and the browser script, then writes a first
 * preference. After that setPreference can only lower m_valid, so one isValid check after the last
 * preference covers every step. environment() turns the same relative paths into values for the
 * child process.
 */
#include "KestroSandbox.h"

#include "BuildTreePath.h"
#include "TestServer.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace {

// Each name is both the variable and its folder inside the sandbox: XDG_DATA_HOME points to a
// folder called XDG_DATA_HOME. The paths in setPreference, logFolder and historyFile rely on this.
constexpr const char* kXdgFolders[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                       "XDG_STATE_HOME"};

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

KestroSandbox::KestroSandbox(const TestServer& server)
{
    if (!m_dir.isValid()) {
        return;
    }
    bool folders = QDir().mkpath(path(QStringLiteral("bin"))) && QDir().mkpath(homeFolder());
    for (const char* variable : kXdgFolders) {
        folders = folders && QDir().mkpath(path(QLatin1String(variable)));
    }
    // The script goes into bin, so the folders must exist first.
    m_valid = folders && server.writeInfoPlist(path(QStringLiteral("Info.plist"))) && writeBrowserCommand();
    // Every launch would ask the package manager for updates (apt-cache costs most of a
    // CPU-second); these tests follow other roads.
    setPreference(QStringLiteral("updates/automaticallyCheck"), false);
}

void KestroSandbox::setPreference(const QString& key, const QVariant& value)
{
    const QString file = path(QStringLiteral("XDG_CONFIG_HOME/Kestro/Kestro.conf"));
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
    m_valid = m_valid && settings.status() == QSettings::NoError;
}

void KestroSandbox::finishSetup(quint16 pushToTalkKeyCode, bool modifierKey)
{
    setPreference(QStringLiteral("isSetupComplete"), true);
    setPreference(QStringLiteral("pushToTalkKeyCode"), pushToTalkKeyCode);
    setPreference(QStringLiteral("pushToTalkUsesFlagsChanged"), modifierKey);
}

QProcessEnvironment KestroSandbox::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : kXdgFolders) {
        environment.insert(QLatin1String(variable), path(QLatin1String(variable)));
    }
    environment.insert(QStringLiteral("HOME"), homeFolder());
    environment.insert(QStringLiteral("KESTRO_INFO_PLIST"), path(QStringLiteral("Info.plist")));
    environment.insert(QStringLiteral("PATH"), path(QStringLiteral("bin")) + QLatin1Char(':') +
                                                   environment.value(QStringLiteral("PATH")));
    // Replaces a platform inherited from the caller's session; a test that wants a native Wayland
    // window removes the variable again.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

QString KestroSandbox::homeFolder() const
{
    return path(QStringLiteral("home"));
}

QString KestroSandbox::logFolder() const
{
    return path(QStringLiteral("XDG_STATE_HOME/Kestro/logs"));
}

QString KestroSandbox::historyFile() const
{
    return path(QStringLiteral("XDG_DATA_HOME/Kestro/transcriptions.json"));
}

QString KestroSandbox::browserCommand() const
{
    return path(QStringLiteral("bin/xdg-open"));
}

// The paths are the build's own, quoted for the shell; a path with a quote in it is refused.
bool KestroSandbox::writeBrowserCommand()
{
    const QString browser = buildTreePath(KESTRO_TEST_BROWSER);
    const QString kestro = buildTreePath(KESTRO_EXECUTABLE);
    // Within single quotes the shell takes every character literally except the quote itself,
    // which would end the path early.
    if (browser.contains(QLatin1Char('\'')) || kestro.contains(QLatin1Char('\''))) {
        return false;
    }
    // With /b/web and /b/app the second line reads: exec '/b/web' --handler '/b/app' "$@". The
    // two-argument arg() fills both places in one pass, so a "%2" within the first path stays as
    // it is.
    const QString script =
        QStringLiteral("#!/bin/sh\nexec '%1' --handler '%2' \"$@\"\n").arg(browser, kestro);
    const QString command = browserCommand();
    return writeFile(command, script.toUtf8()) &&
           QFile::setPermissions(command, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
