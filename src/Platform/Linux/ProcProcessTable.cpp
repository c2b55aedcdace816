#include "Platform/Linux/ProcProcessTable.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::optional<QByteArray> readBounded(const QString& path, qint64 bound)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.read(bound);
}

// "pid (name) state ppid ...": the name may hold blanks and parentheses, so it ends at the last ")".
std::optional<ProcessRow> parseStat(QByteArrayView stat)
{
    const qsizetype open = stat.indexOf('(');
    const qsizetype close = stat.lastIndexOf(')');
    // After the name: a blank, the one-letter state, a blank, then the parent.
    if (open < 0 || close < open || stat.size() < close + 4) {
        return std::nullopt;
    }
    const QByteArrayView rest = stat.sliced(close + 4);
    bool pidOk = false;
    bool ppidOk = false;
    ProcessRow row;
    row.pid = stat.first(open).trimmed().toInt(&pidOk);
    const qsizetype parentEnd = rest.indexOf(' ');
    row.ppid = rest.first(parentEnd < 0 ? rest.size() : parentEnd).toInt(&ppidOk);
    row.name = QString::fromUtf8(stat.sliced(open + 1, close - open - 1));
    if (!pidOk || !ppidOk) {
        return std::nullopt;
    }
    return row;
}

bool isNumber(const char* name)
{
    if (*name == '\0') {
        return false;
    }
    for (; *name != '\0'; ++name) {
        if (*name < '0' || *name > '9') {
            return false;
        }
    }
    return true;
}

// The start of a process's stat, read with plain calls: the table reads one for every process of
// the machine each time it is asked.
std::optional<ProcessRow> readStat(int folder, const char* pid)
{
    char path[32];
    if (std::snprintf(path, sizeof path, "%s/stat", pid) >= int(sizeof path)) {
        return std::nullopt;
    }
    const int file = ::openat(folder, path, O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return std::nullopt;
    }
    char buffer[4096];
    const ssize_t length = ::read(file, buffer, sizeof buffer);
    ::close(file);
    if (length <= 0) {
        return std::nullopt;
    }
    return parseStat(QByteArrayView(buffer, length));
}

} // namespace

ProcProcessTable::ProcProcessTable(QString root) : m_root(std::move(root)) {}

QList<ProcessRow> ProcProcessTable::rows()
{
    QList<ProcessRow> rows;
    DIR* folder = ::opendir(QFile::encodeName(m_root).constData());
    if (!folder) {
        return rows;
    }
    while (const dirent* entry = ::readdir(folder)) {
        if (!isNumber(entry->d_name)) {
            continue;
        }
        if (auto row = readStat(::dirfd(folder), entry->d_name)) {
            rows.append(*row);
        }
    }
    ::closedir(folder);
    std::sort(rows.begin(), rows.end(),
              [](const ProcessRow& a, const ProcessRow& b) { return a.pid < b.pid; });
    return rows;
}

std::optional<QStringList> ProcProcessTable::arguments(qint32 pid)
{
    const auto data = readBounded(
        m_root + QLatin1Char('/') + QString::number(pid) + QStringLiteral("/cmdline"), kMaxArgumentBytes);
    if (!data || data->isEmpty()) {
        return std::nullopt;
    }
    QByteArray bytes = *data;
    if (bytes.endsWith('\0')) {
        bytes.chop(1);
    }
    QStringList arguments;
    for (const QByteArray& argument : bytes.split('\0')) {
        arguments.append(QString::fromUtf8(argument));
    }
    return arguments;
}

std::optional<QString> ProcProcessTable::workingDirectory(qint32 pid)
{
    const QString target =
        QFileInfo(m_root + QLatin1Char('/') + QString::number(pid) + QStringLiteral("/cwd")).symLinkTarget();
    if (target.isEmpty()) {
        return std::nullopt;
    }
    return target;
}
