#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One row of the system's process table.
struct ProcessRow
{
    qint32 pid = 0;
    qint32 ppid = 0;
    // The kernel's short command name.
    QString name;

    bool operator==(const ProcessRow&) const = default;
};

// Reads the system's process table. Every call reads afresh; nothing is kept between calls, and
// any thread may call. A process that cannot be read (ended, another user's) gives nothing.
class ProcessTable
{
public:
    virtual ~ProcessTable() = default;

    // Every process that can run a program (the kernel's own threads may be left out), in the
    // system's order; empty when the table cannot be read.
    virtual QList<ProcessRow> rows() = 0;
    // The process's argument vector as it was started, or nothing.
    virtual std::optional<QStringList> arguments(qint32 pid) = 0;
    // The process's current working folder, or nothing.
    virtual std::optional<QString> workingDirectory(qint32 pid) = 0;
    // The variables of the process's environment (as it was started) among `names`, read only
    // from a process of this user; nothing when the process is another user's or cannot be read.
    virtual std::optional<QHash<QString, QString>> environment(qint32 pid, const QStringList& names) = 0;
};
