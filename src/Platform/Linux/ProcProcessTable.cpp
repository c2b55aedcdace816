#include "Platform/Linux/ProcProcessTable.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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

// "pid (name) state ppid pgrp session tty_nr tpgid ...": the name may hold blanks and parentheses,
// so it ends at the last ")".
std::optional<ProcessRow> parseStat(QByteArrayView stat)
{
    const qsizetype open = stat.indexOf('(');
    const qsizetype close = stat.lastIndexOf(')');
    // After the name: a blank, the one-letter state, a blank, then the parent.
    if (open < 0 || close < open || stat.size() < close + 4) {
        return std::nullopt;
    }
    ProcessRow row;
    bool pidOk = false;
    row.pid = stat.first(open).trimmed().toInt(&pidOk);
    row.name = QString::fromUtf8(stat.sliced(open + 1, close - open - 1));
    row.state = stat.at(close + 2);
    // The numbers after the state: the parent, the group, the session, the terminal, its group.
    const QList<QByteArray> fields = stat.sliced(close + 4).toByteArray().split(' ');
    const auto number = [&fields](qsizetype index, bool* ok) {
        return index < fields.size() ? fields.at(index).trimmed().toLongLong(ok) : (*ok = false, 0LL);
    };
    bool ppidOk = false;
    row.ppid = qint32(number(0, &ppidOk));
    if (!pidOk || !ppidOk) {
        return std::nullopt;
    }
    bool ok = false;
    if (const qint64 group = number(1, &ok); ok) {
        row.processGroup = qint32(group);
    }
    if (const qint64 terminal = number(3, &ok); ok) {
        row.terminal = quint32(terminal);
    }
    if (const qint64 terminalGroup = number(4, &ok); ok) {
        row.terminalGroup = qint32(terminalGroup);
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

// The start of a process's stat, read with plain calls: the table reads one for every program
// running on the machine each time it is asked.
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

// The whole of a small file of /proc, read with plain calls.
QByteArray readAll(int folder, const char* path)
{
    QByteArray content;
    const int file = ::openat(folder, path, O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return content;
    }
    char buffer[4096];
    ssize_t length = 0;
    while ((length = ::read(file, buffer, sizeof buffer)) > 0) {
        content.append(buffer, length);
    }
    ::close(file);
    return content;
}

// The kernel's own threads: the children of its thread starter (pid 2, "kthreadd") and the starter
// itself, read from one file. They are most of the table on a quiet machine and never run a
// program, so no row is read for them. In a process namespace without the kernel's threads, pid 2
// (if any) is a program like any other and nothing is left out.
std::vector<qint32> kernelThreads(int folder)
{
    const std::optional<ProcessRow> starter = readStat(folder, "2");
    if (!starter || starter->ppid != 0 || starter->name != QStringLiteral("kthreadd")) {
        return {};
    }
    std::vector<qint32> pids{2};
    for (const QByteArray& pid : readAll(folder, "2/task/2/children").split(' ')) {
        bool ok = false;
        const qint32 value = pid.trimmed().toInt(&ok);
        if (ok) {
            pids.push_back(value);
        }
    }
    std::sort(pids.begin(), pids.end());
    return pids;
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
    const std::vector<qint32> skipped = kernelThreads(::dirfd(folder));
    while (const dirent* entry = ::readdir(folder)) {
        if (!isNumber(entry->d_name) ||
            std::binary_search(skipped.begin(), skipped.end(), qint32(std::atoi(entry->d_name)))) {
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

std::optional<ProcessRow> ProcProcessTable::row(qint32 pid)
{
    const int folder = ::open(QFile::encodeName(m_root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return std::nullopt;
    }
    std::optional<ProcessRow> row = readStat(folder, QByteArray::number(pid).constData());
    ::close(folder);
    return row;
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

std::optional<QHash<QString, QString>> ProcProcessTable::environment(qint32 pid, const QStringList& names)
{
    const QString folder = m_root + QLatin1Char('/') + QString::number(pid);
    struct stat status
    {};
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0 || status.st_uid != ::getuid()) {
        return std::nullopt;
    }
    const auto data = readBounded(folder + QStringLiteral("/environ"), kMaxArgumentBytes);
    if (!data) {
        return std::nullopt;
    }
    QHash<QString, QString> variables;
    for (const QByteArray& entry : data->split('\0')) {
        const qsizetype equals = entry.indexOf('=');
        if (equals <= 0) {
            continue;
        }
        const QString name = QString::fromUtf8(entry.left(equals));
        if (names.contains(name)) {
            variables.insert(name, QString::fromUtf8(entry.mid(equals + 1)));
        }
    }
    return variables;
}
