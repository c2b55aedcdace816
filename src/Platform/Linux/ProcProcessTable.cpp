#include "Platform/Linux/ProcProcessTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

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
std::optional<ProcessRow> parseStat(const QByteArray& stat)
{
    const qsizetype open = stat.indexOf('(');
    const qsizetype close = stat.lastIndexOf(')');
    if (open < 0 || close < open) {
        return std::nullopt;
    }
    const QList<QByteArray> rest = stat.mid(close + 2).split(' ');
    if (rest.size() < 2) {
        return std::nullopt;
    }
    bool pidOk = false;
    bool ppidOk = false;
    ProcessRow row;
    row.pid = stat.left(open).trimmed().toInt(&pidOk);
    row.ppid = rest.at(1).toInt(&ppidOk);
    row.name = QString::fromUtf8(stat.mid(open + 1, close - open - 1));
    if (!pidOk || !ppidOk) {
        return std::nullopt;
    }
    return row;
}

} // namespace

ProcProcessTable::ProcProcessTable(QString root) : m_root(std::move(root)) {}

QList<ProcessRow> ProcProcessTable::rows()
{
    QList<ProcessRow> rows;
    const QStringList entries = QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        entry.toInt(&numeric);
        if (!numeric) {
            continue;
        }
        const auto stat = readBounded(m_root + QLatin1Char('/') + entry + QStringLiteral("/stat"), 4096);
        if (!stat) {
            continue;
        }
        if (auto row = parseStat(*stat)) {
            rows.append(*row);
        }
    }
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
