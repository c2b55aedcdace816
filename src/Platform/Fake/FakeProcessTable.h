#pragma once

#include "Platform/ProcessTable.h"

#include <QHash>

// A process table written by hand: rows, argument vectors and working folders.
class FakeProcessTable : public ProcessTable
{
public:
    struct Process
    {
        ProcessRow row;
        std::optional<QStringList> arguments;
        std::optional<QString> cwd;
    };

    void add(Process process) { m_processes.append(std::move(process)); }
    void clear() { m_processes.clear(); }

    QList<ProcessRow> rows() override
    {
        QList<ProcessRow> rows;
        for (const Process& process : m_processes) {
            rows.append(process.row);
        }
        return rows;
    }
    // The processes whose command line or folder was read, in the order asked.
    const QList<qint32>& read() const { return m_read; }

    std::optional<QStringList> arguments(qint32 pid) override
    {
        m_read.append(pid);
        const Process* process = find(pid);
        return process ? process->arguments : std::nullopt;
    }
    std::optional<QString> workingDirectory(qint32 pid) override
    {
        m_read.append(pid);
        const Process* process = find(pid);
        return process ? process->cwd : std::nullopt;
    }

private:
    const Process* find(qint32 pid) const
    {
        for (const Process& process : m_processes) {
            if (process.row.pid == pid) {
                return &process;
            }
        }
        return nullptr;
    }

    QList<Process> m_processes;
    QList<qint32> m_read;
};
