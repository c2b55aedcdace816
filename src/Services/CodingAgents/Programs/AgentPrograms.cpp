/*
 * Finds the agents' programs by trying candidate paths in a fixed order with the given executable
 * test, and builds the PATH for their child processes. The only state kept is the login
 * environment, whose PATH and configuration variable serve as defaults for some lookups. It has to
 * be set before those calls for its folders to count; until then they see an empty environment.
 */
#include "Services/CodingAgents/Programs/AgentPrograms.h"

#include "Platform/InstallLayout.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace AgentPrograms {

namespace {

std::optional<QString> firstExecutable(const QStringList& candidates, const ExecutableTest& isExecutable)
{
    for (const QString& candidate : candidates) {
        if (isExecutable(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

// The setter and the getter share this one object, so a reference obtained earlier shows the new
// values after the next set.
QProcessEnvironment& login()
{
    static QProcessEnvironment environment;
    return environment;
}

} // namespace

QString defaultHome()
{
    return QDir::homePath();
}

bool isExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    // The file test comes first because execute permission on a folder means it may be entered,
    // and access would accept it.
    return info.isFile() && ::access(QFile::encodeName(path).constData(), X_OK) == 0;
}

void setLoginEnvironment(const QProcessEnvironment& environment)
{
    login() = environment;
}

const QProcessEnvironment& loginEnvironment()
{
    return login();
}

std::optional<QString> claude(const QString& home, const ExecutableTest& isExecutable,
                              const QString& loginPath)
{
    QStringList candidates{home + QStringLiteral("/.local/bin/claude"),
                           QStringLiteral("/usr/local/bin/claude"),
                           home + QStringLiteral("/.claude/local/claude"), QStringLiteral("/usr/bin/claude")};
    for (const QString& folder : loginPath.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Relative entries are skipped, as they would depend on the current directory.
        // "/opt/node/bin/" gives "/opt/node/bin/claude".
        if (QDir::isAbsolutePath(folder)) {
            candidates.append(QDir::cleanPath(folder) + QStringLiteral("/claude"));
        }
    }
    return firstExecutable(candidates, isExecutable);
}

QString claudeConfigDir(const QString& home, const QProcessEnvironment& environment,
                        const QProcessEnvironment& login)
{
    for (const QProcessEnvironment* source : {&environment, &login}) {
        const QString folder = source->value(QStringLiteral("CLAUDE_CONFIG_DIR"));
        // An unset variable reads as an empty string, which is not absolute, so unset, empty and
        // relative values all move on to the next source. The parameter named login hides the
        // function of that name here.
        if (QDir::isAbsolutePath(folder)) {
            return QDir::cleanPath(folder);
        }
    }
    return home + QStringLiteral("/.claude");
}

QString bundledHelpers()
{
    return InstallLayout::current().helpersDir();
}

std::optional<QString> toolsDir(const QString& folder, const ExecutableTest& isExecutable)
{
    const QString candidate = QDir::cleanPath(folder);
    // Without the empty check, an empty folder would test "/kestro-terminal" at the file system's
    // root.
    if (!folder.isEmpty() && isExecutable(candidate + QStringLiteral("/kestro-terminal"))) {
        return candidate;
    }
    return std::nullopt;
}

std::optional<QString> helpersDir(const QString& bundled, const QString& home,
                                  const ExecutableTest& isExecutable)
{
    QStringList candidates{home + QStringLiteral("/.agent-desktop-cli/node_modules/agent-desktop/bin")};
    // The bundled folder goes in front, so it wins when both hold the program. An empty one is
    // left out, as it would point at the root.
    if (!bundled.isEmpty()) {
        candidates.prepend(QDir::cleanPath(bundled));
    }
    for (const QString& candidate : candidates) {
        if (isExecutable(candidate + QStringLiteral("/agent-desktop"))) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<QString> grok(const QString& home, const ExecutableTest& isExecutable)
{
    return firstExecutable({home + QStringLiteral("/.grok/bin/grok"),
                            home + QStringLiteral("/.local/bin/grok"), QStringLiteral("/usr/local/bin/grok"),
                            QStringLiteral("/usr/bin/grok")},
                           isExecutable);
}

bool isGrokSignedIn(const QString& home, const QProcessEnvironment& environment)
{
    // Only existence is checked; the file's content is not read.
    return QFileInfo::exists(home + QStringLiteral("/.grok/auth.json")) ||
           environment.contains(QStringLiteral("XAI_API_KEY"));
}

QString searchPath(const std::optional<QString>& helpers, const std::optional<QString>& lab,
                   const QString& home, const std::optional<QString>& inherited,
                   const std::optional<QString>& tools, const std::optional<QString>& program,
                   const QString& loginPath)
{
    QStringList folders;
    for (const std::optional<QString>& folder : {helpers, tools, lab}) {
        if (folder) {
            folders.append(*folder);
        }
    }
    const QStringList fixed{home + QStringLiteral("/.local/bin"), QStringLiteral("/usr/local/bin")};
    // The program's folder is added only when it is not one of the two fixed ones. For
    // "/home/u/.nvm/bin/claude" it lands ahead of both. A link is not resolved, so the folder is
    // the one holding the link.
    if (program && QDir::isAbsolutePath(*program) && !fixed.contains(QFileInfo(*program).absolutePath())) {
        folders.append(QFileInfo(*program).absolutePath());
    }
    folders.append(fixed);
    for (const QString& folder : loginPath.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder) && !folders.contains(folder)) {
            folders.append(folder);
        }
    }
    // The inherited path is added as one string, so folders already listed may appear again; the
    // earlier entry decides a lookup.
    folders.append(inherited.value_or(QStringLiteral("/usr/bin:/bin:/usr/sbin:/sbin")));
    return folders.join(QLatin1Char(':'));
}

} // namespace AgentPrograms
