#include "Platform/Linux/BuildSchemeEntry.h"

#include "Core/Base/LogCategory.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

KESTRO_LOGGING_CATEGORY(lcBuildSchemeEntry, "BuildSchemeEntry")

namespace {

// A key's value in the entry's [Desktop Entry] group; empty when the entry has none.
QString valueOf(const QString& entryPath, const QString& key)
{
    QFile entry(entryPath);
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    const QString prefix = key + QLatin1Char('=');
    bool inMainGroup = false;
    while (!entry.atEnd()) {
        const QString line = QString::fromUtf8(entry.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
        } else if (inMainGroup && line.startsWith(prefix)) {
            return line.mid(prefix.size());
        }
    }
    return {};
}

// The program scripts/run's builds start: <clone>/build/<preset>/src/App/kestro.
bool isBuildProgram(const QString& program)
{
    static const QRegularExpression built(QStringLiteral("^/.+/build/[^/]+/src/App/kestro$"));
    return built.match(program).hasMatch();
}

// Takes the entry out of every "type=a.desktop;b.desktop;" line of a mimeapps.list or mimeinfo.cache;
// a line left without entries goes.
void forgetEntry(const QString& listPath)
{
    QFile list(listPath);
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return;
    }
    const QStringList lines = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'));
    list.close();
    QStringList kept;
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0 || line.startsWith(QLatin1Char('['))) {
            kept << line;
            continue;
        }
        QStringList entries = line.mid(equals + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (entries.removeAll(QLatin1String(BuildSchemeEntry::kId)) == 0) {
            kept << line;
        } else if (!entries.isEmpty()) {
            kept << line.left(equals + 1) + entries.join(QLatin1Char(';')) + QLatin1Char(';');
        }
    }
    if (kept == lines) {
        return;
    }
    // The user's own list: a new file takes its place whole, so a full disk or an end midway
    // leaves the list as it was.
    QSaveFile rewritten(listPath);
    if (!rewritten.open(QIODevice::WriteOnly | QIODevice::Text) ||
        rewritten.write(kept.join(QLatin1Char('\n')).toUtf8()) < 0 || !rewritten.commit()) {
        qCWarning(lcBuildSchemeEntry) << "Cannot rewrite" << listPath << ":" << rewritten.errorString();
    }
}

} // namespace

namespace BuildSchemeEntry {

bool removeIfGone(const QString& dataHome, const QString& configHome)
{
    const QString applications = dataHome + QStringLiteral("/applications");
    const QString entry = applications + QLatin1Char('/') + QLatin1String(kId);
    if (!QFileInfo::exists(entry)) {
        return false;
    }
    const QString program = valueOf(entry, QStringLiteral("TryExec"));
    if (!program.isEmpty() && QFileInfo(program).isExecutable()) {
        return false;
    }
    QFile::remove(entry);
    forgetEntry(configHome + QStringLiteral("/mimeapps.list"));
    forgetEntry(applications + QStringLiteral("/mimeapps.list"));
    forgetEntry(applications + QStringLiteral("/mimeinfo.cache"));
    qCInfo(lcBuildSchemeEntry) << "Removed the kestro:// handler of a build that is gone:" << program;
    return true;
}

bool removeBuildShadowIfGone(const QString& dataHome)
{
    const QString entry = dataHome + QStringLiteral("/applications/") + QLatin1String(kPackageId);
    // The first word of Exec: the older scripts/run wrote the build's path unquoted, before " %u".
    const QString program = valueOf(entry, QStringLiteral("Exec")).section(QLatin1Char(' '), 0, 0);
    if (!isBuildProgram(program) || QFileInfo::exists(program)) {
        return false;
    }
    if (!QFile::remove(entry)) {
        qCWarning(lcBuildSchemeEntry) << "Cannot remove" << entry;
        return false;
    }
    qCInfo(lcBuildSchemeEntry)
        << "Removed a build's kestro:// handler under the package's id, its program gone:" << program;
    return true;
}

bool removeIfGone()
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const bool develEntry =
        removeIfGone(dataHome, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    const bool shadow = removeBuildShadowIfGone(dataHome);
    return develEntry || shadow;
}

} // namespace BuildSchemeEntry
