/*
 * Reads the application's log files, whole or step by step. messages() and contains() first run
 * readNewLines(), which hands each new complete line to take(); the parsed lines gather in
 * m_lines, and m_taken remembers how far each file was read. text() uses neither of them.
 */
#include "AppLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

QStringList appLogFiles(const QDir& dir)
{
    return dir.entryList({QStringLiteral("kestro-*.log")}, QDir::Files, QDir::Name);
}

} // namespace

QString AppLog::text() const
{
    const QDir dir(m_folder);
    QString text;
    for (const QString& name : appLogFiles(dir)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly)) {
            text += QString::fromUtf8(file.readAll());
        }
    }
    return text;
}

QStringList AppLog::messages(qint64 pid, const QString& category) const
{
    readNewLines();
    QStringList found;
    for (const Line& line : std::as_const(m_lines)) {
        if (line.pid == pid && line.category == category) {
            found.append(line.message);
        }
    }
    return found;
}

bool AppLog::contains(qint64 pid, const QString& category, const QString& fragment) const
{
    const QStringList found = messages(pid, category);
    return std::any_of(found.cbegin(), found.cend(),
                       [&fragment](const QString& message) { return message.contains(fragment); });
}

void AppLog::readNewLines() const
{
    const QDir dir(m_folder);
    const QStringList names = appLogFiles(dir);
    bool shrank = false;
    for (const QString& name : names) {
        // A file not seen before counts as 0 bytes taken, so it never looks shrunk.
        shrank = shrank || QFileInfo(dir.filePath(name)).size() < m_taken.value(name, 0);
    }
    // Stored lines do not record their file, so one shrunken file means dropping all of them and
    // reading every file again.
    if (shrank) {
        m_taken.clear();
        m_lines.clear();
    }
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
        const qint64 taken = m_taken.value(name, 0);
        if (!file.open(QIODevice::ReadOnly) || file.size() <= taken || !file.seek(taken)) {
            continue;
        }
        const QByteArray added = file.readAll();
        // A line still being written waits for its end.
        const qsizetype end = added.lastIndexOf('\n');
        if (end < 0) {
            continue;
        }
        for (const QByteArray& line : added.left(end).split('\n')) {
            take(line);
        }
        // Only bytes up to the last newline count as taken. With 100 taken and "ab\ncd" added, end
        // is 2 and the next read starts at 103, where "cd" is still waiting.
        m_taken.insert(name, taken + end + 1);
    }
}

void AppLog::take(const QByteArray& bytes) const
{
    const QString line = QString::fromUtf8(bytes);
    const QStringList fields = line.split(QLatin1Char(' '));
    if (fields.size() < 4 || !fields.at(3).endsWith(QLatin1Char(':'))) {
        return;
    }
    bool isPid = false;
    const qint64 pid = fields.at(1).toLongLong(&isPid);
    if (!isPid) {
        return;
    }
    const QString category = fields.at(3).chopped(1);
    const QString prefix = fields.at(3) + QLatin1Char(' ');
    m_lines.append({pid, category, line.mid(line.indexOf(prefix) + prefix.size())});
}
