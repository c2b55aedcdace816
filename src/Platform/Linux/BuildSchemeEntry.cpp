#include "Platform/Linux/BuildSchemeEntry.h"

#include "Core/Base/LogCategory.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

KESTRO_LOGGING_CATEGORY(lcBuildSchemeEntry, "BuildSchemeEntry")

namespace {

QString tryExecOf(const QString& entryPath)
{
    QFile entry(entryPath);
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    while (!entry.atEnd()) {
        const QString line = QString::fromUtf8(entry.readLine()).trimmed();
        if (line.startsWith(QLatin1String("TryExec="))) {
            return line.mid(8);
        }
    }
    return {};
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
    const QString program = tryExecOf(entry);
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

bool removeIfGone()
{
    return removeIfGone(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

} // namespace BuildSchemeEntry
