#pragma once

#include "Platform/ProcessTable.h"

// The process table of /proc: names, states, parents, groups and terminals from /proc/<pid>/stat, arguments
// from /proc/<pid>/cmdline (read up to a bound), working folders from the /proc/<pid>/cwd link, the
// environment from /proc/<pid>/environ of a process whose /proc folder is this user's. The
// rows leave out the kernel's own threads, known from one list without reading each.
class ProcProcessTable : public ProcessTable
{
public:
    // The most of a command line that is read; the rest is dropped.
    static constexpr qint64 kMaxArgumentBytes = 64 * 1024;

    explicit ProcProcessTable(QString root = QStringLiteral("/proc"));

    QList<ProcessRow> rows() override;
    std::optional<ProcessRow> row(qint32 pid) override;
    std::optional<QStringList> arguments(qint32 pid) override;
    std::optional<QString> workingDirectory(qint32 pid) override;
    std::optional<QHash<QString, QString>> environment(qint32 pid, const QStringList& names) override;

private:
    QString m_root;
};
