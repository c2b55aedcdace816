#include "Platform/DesktopEntryIndex.h"

#include "Platform/AppPaths.h"
#include "Platform/PrivateFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

#include <algorithm>

namespace {

// Exec is a command line: the program is its first word, possibly quoted, possibly behind env.
QString programOf(const QString& exec)
{
    const QStringList words = QProcess::splitCommand(exec);
    for (const QString& word : words) {
        if (word == QLatin1String("env") || word.contains(QLatin1Char('='))) {
            continue;
        }
        return QFileInfo(word).fileName();
    }
    return {};
}

std::optional<DesktopEntryIndex::Entry> readEntry(const QString& path, const QString& id)
{
    const auto text = PrivateFile::read(path, DesktopEntryIndex::kMaxEntryBytes, PrivateFile::Links::follow);
    if (!text) {
        return std::nullopt;
    }
    auto entry = DesktopEntryIndex::parseEntry(*text, id);
    if (entry) {
        entry->path = path;
    }
    return entry;
}

} // namespace

std::optional<DesktopEntryIndex::Entry> DesktopEntryIndex::parseEntry(const QByteArray& text,
                                                                      const QString& id)
{
    // Lines are read as bytes and only the values kept become text: an entry holds its name in
    // dozens of languages, and the index reads every installed entry.
    DesktopEntryIndex::Entry entry{id, {}, {}, {}};
    bool inMainGroup = false;
    bool hidden = false;
    const auto valueOf = [](QByteArrayView line, qsizetype equals) {
        return QString::fromUtf8(line.sliced(equals + 1)).trimmed();
    };
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0) {
            end = text.size();
        }
        const QByteArrayView line = QByteArrayView(text).sliced(start, end - start).trimmed();
        start = end + 1;
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup || line.startsWith('#')) {
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0) {
            continue;
        }
        const QByteArrayView key = line.first(equals).trimmed();
        if (key == "Name") {
            entry.name = valueOf(line, equals);
        } else if (key == "StartupWMClass") {
            entry.startupWmClass = valueOf(line, equals);
        } else if (key == "Exec") {
            entry.program = programOf(valueOf(line, equals));
        } else if (key == "Icon") {
            entry.icon = valueOf(line, equals);
        } else if (key == "Hidden") {
            hidden = valueOf(line, equals) == QLatin1String("true");
        }
    }
    if (hidden) {
        return std::nullopt;
    }
    return entry;
}

namespace {

QString readProcessProgram(qint64 pid)
{
    if (pid <= 0) {
        return {};
    }
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    return QFileInfo(exe).fileName();
}

} // namespace

QStringList DesktopEntryIndex::standardApplicationFolders()
{
    QStringList dataDirs{AppPaths::applicationSupport()};
    QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    if (system.isEmpty()) {
        system = QStringLiteral("/usr/local/share:/usr/share");
    }
    dataDirs += system.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    dataDirs << AppPaths::applicationSupport() + QStringLiteral("/flatpak/exports/share")
             << QStringLiteral("/var/lib/flatpak/exports/share") << QStringLiteral("/var/lib/snapd/desktop");
    QStringList folders;
    for (const QString& dir : dataDirs) {
        const QString folder = QDir::cleanPath(dir + QStringLiteral("/applications"));
        if (!folders.contains(folder)) {
            folders << folder;
        }
    }
    return folders;
}

std::optional<DesktopEntryIndex::Entry> DesktopEntryIndex::entryAt(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.suffix() != QLatin1String("desktop")) {
        return std::nullopt;
    }
    return readEntry(path, info.completeBaseName());
}

DesktopEntryIndex DesktopEntryIndex::load()
{
    return load(standardApplicationFolders());
}

DesktopEntryIndex DesktopEntryIndex::load(const QStringList& applicationFolders)
{
    DesktopEntryIndex index;
    index.m_entries = read(applicationFolders);
    return index;
}

DesktopEntryIndex DesktopEntryIndex::loadInBackground()
{
    return loadInBackground(standardApplicationFolders());
}

DesktopEntryIndex DesktopEntryIndex::loadInBackground(const QStringList& applicationFolders)
{
    DesktopEntryIndex index;
    index.m_reading = std::async(std::launch::async, &DesktopEntryIndex::read, applicationFolders).share();
    return index;
}

std::vector<DesktopEntryIndex::Entry> DesktopEntryIndex::read(const QStringList& applicationFolders)
{
    std::vector<Entry> entries;
    QSet<QString> seen;
    for (const QString& folder : applicationFolders) {
        const QDir root(folder);
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = root.relativeFilePath(path);
            id.chop(int(qstrlen(".desktop")));
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seen.contains(id)) {
                continue;
            }
            seen.insert(id);
            if (auto entry = readEntry(path, id)) {
                entries.push_back(std::move(*entry));
            }
        }
    }
    return entries;
}

const std::vector<DesktopEntryIndex::Entry>& DesktopEntryIndex::entries() const
{
    return m_reading.valid() ? m_reading.get() : m_entries;
}

const DesktopEntryIndex::Entry* DesktopEntryIndex::entryWithId(const QString& id) const
{
    const std::vector<Entry>& all = entries();
    const auto entry =
        std::find_if(all.begin(), all.end(), [&id](const Entry& candidate) { return candidate.id == id; });
    return entry == all.end() ? nullptr : &*entry;
}

std::optional<DesktopEntryIndex::Entry> DesktopEntryIndex::find(const QString& wmClassInstance,
                                                                const QString& wmClassName, qint64 pid) const
{
    for (const QString& wmClass : {wmClassName, wmClassInstance}) {
        if (auto entry = findByWmClass(wmClass)) {
            return entry;
        }
    }
    for (const QString& wmClass : {wmClassName, wmClassInstance}) {
        if (auto entry = findById(wmClass)) {
            return entry;
        }
    }
    return findByProgram(readProcessProgram(pid));
}

std::optional<DesktopEntryIndex::Entry> DesktopEntryIndex::findByWmClass(const QString& wmClass) const
{
    if (wmClass.isEmpty()) {
        return std::nullopt;
    }
    for (const auto& entry : entries()) {
        if (entry.startupWmClass.compare(wmClass, Qt::CaseInsensitive) == 0) {
            return entry;
        }
    }
    return std::nullopt;
}

std::optional<DesktopEntryIndex::Entry> DesktopEntryIndex::findById(const QString& wmClass) const
{
    if (wmClass.isEmpty()) {
        return std::nullopt;
    }
    const QString suffix = QLatin1Char('.') + wmClass;
    for (const auto& entry : entries()) {
        if (entry.id.compare(wmClass, Qt::CaseInsensitive) == 0 ||
            entry.id.endsWith(suffix, Qt::CaseInsensitive)) {
            return entry;
        }
    }
    return std::nullopt;
}

std::optional<DesktopEntryIndex::Entry> DesktopEntryIndex::findByProgram(const QString& program) const
{
    if (program.isEmpty()) {
        return std::nullopt;
    }
    for (const auto& entry : entries()) {
        if (entry.program == program) {
            return entry;
        }
    }
    return std::nullopt;
}
