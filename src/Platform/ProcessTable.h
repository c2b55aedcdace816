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
    // The kernel's one-letter state: 'R' running, 'S' and 'D' waiting, 'T' stopped (Control+Z),
    // 't' stopped by a tracer, 'Z' a zombie, 'X' dead; 0 when not known.
    char state = 0;
    qint32 processGroup = 0;
    // The controlling terminal's device number (0: none), and the process group in front on it
    // (the one its keys go to; -1 or 0: none).
    quint32 terminal = 0;
    qint32 terminalGroup = 0;

    // Not stopped and not ended.
    bool isRunning() const
    {
        return state != 0 && state != 'T' && state != 't' && state != 'Z' && state != 'X';
    }
    // The process's group is the one its controlling terminal hands its keys to.
    bool holdsItsTerminal() const
    {
        return terminal != 0 && processGroup > 0 && terminalGroup == processGroup;
    }

    bool operator==(const ProcessRow&) const = default;
};

// The path of a terminal's device under /dev by its number ("/dev/pts/3"); empty for a device
// that is no pseudo-terminal nor virtual console.
QString terminalDevicePath(quint32 device);

// Reads the system's process table. Every call reads afresh; nothing is kept between calls, and
// any thread may call. A process that cannot be read (ended, another user's) gives nothing.
class ProcessTable
{
public:
    virtual ~ProcessTable() = default;

    // Every process that can run a program (the kernel's own threads may be left out), in the
    // system's order; empty when the table cannot be read.
    virtual QList<ProcessRow> rows() = 0;
    // One process's row, read afresh; nothing when it is gone or cannot be read.
    virtual std::optional<ProcessRow> row(qint32 pid) = 0;
    // The process's argument vector as it was started, or nothing.
    virtual std::optional<QStringList> arguments(qint32 pid) = 0;
    // The process's current working folder, or nothing.
    virtual std::optional<QString> workingDirectory(qint32 pid) = 0;
    // The variables of the process's environment (as it was started) among `names`, read only
    // from a process of this user; nothing when the process is another user's or cannot be read.
    virtual std::optional<QHash<QString, QString>> environment(qint32 pid, const QStringList& names) = 0;
};
