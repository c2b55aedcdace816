/*
 * Serves process queries from a list the test fills, so no real process is looked at. Lookups of a
 * single process go through find(), which takes the first row with the pid, while setEnvironment()
 * and update() change every row that has it. Reads of arguments and folders are logged; row and
 * environment queries leave no trace in the log.
 */
#pragma once

#include "Platform/ProcessTable.h"

#include <QHash>

#include <functional>

// A process table written by hand: rows, argument vectors, working folders and environments.
class FakeProcessTable : public ProcessTable
{
public:
    struct Process
    {
        ProcessRow row;
        // Left unset, arguments() answers nothing, just as it does for an unknown pid; an empty
        // list is a real answer.
        std::optional<QStringList> arguments;
        std::optional<QString> cwd;
        // Nothing: another user's process, whose environment is not read.
        std::optional<QHash<QString, QString>> environment = QHash<QString, QString>();
    };

    void add(Process process) { m_processes.append(std::move(process)); }
    // The read log is kept, so read() still lists the pids asked for before.
    void clear() { m_processes.clear(); }
    void setEnvironment(qint32 pid, const std::optional<QHash<QString, QString>>& environment)
    {
        for (Process& process : m_processes) {
            if (process.row.pid == pid) {
                process.environment = environment;
            }
        }
    }

    QList<ProcessRow> rows() override
    {
        QList<ProcessRow> rows;
        for (const Process& process : m_processes) {
            rows.append(process.row);
        }
        return rows;
    }
    std::optional<ProcessRow> row(qint32 pid) override
    {
        const Process* process = find(pid);
        return process ? std::optional(process->row) : std::nullopt;
    }
    // Changes a process's row (its state, its terminal's group) as the kernel would.
    void update(qint32 pid, const std::function<void(ProcessRow&)>& change)
    {
        for (Process& process : m_processes) {
            if (process.row.pid == pid) {
                change(process.row);
            }
        }
    }
    // The processes whose command line or folder was read, in the order asked.
    const QList<qint32>& read() const { return m_read; }

    std::optional<QStringList> arguments(qint32 pid) override
    {
        // Logged before the lookup, so a pid with no process is recorded too, and one asked for
        // both its arguments and its folder appears twice.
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

    std::optional<QHash<QString, QString>> environment(qint32 pid, const QStringList& names) override
    {
        const Process* process = find(pid);
        if (!process || !process->environment) {
            return std::nullopt;
        }
        // Names the process lacks are left out: asked for HOME and PATH when just HOME is set, the
        // result holds HOME alone. An empty hash therefore means that none of the names is set,
        // unlike nullopt.
        QHash<QString, QString> variables;
        for (const QString& name : names) {
            if (process->environment->contains(name)) {
                variables.insert(name, process->environment->value(name));
            }
        }
        return variables;
    }

private:
    const Process* find(qint32 pid) const
    {
        for (const Process& process : m_processes) {
            if (process.row.pid == pid) {
                // Points into m_processes, so it must not be kept across add() or clear().
                return &process;
            }
        }
        return nullptr;
    }

    QList<Process> m_processes;
    QList<qint32> m_read;
};
