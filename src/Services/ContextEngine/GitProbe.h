#pragma once

#include "Services/ContextEngine/ContextRecords.h"

#include <QCoro/QCoroTask>

#include <chrono>

class ChildProcessLauncher;

// Runs `git status --porcelain -b` once in a folder and reads the branch and the changed paths.
// git runs through the child-process layer with a time limit: a git that hangs (a slow network
// folder, a huge tree) is killed and gives no state, and so does one that prints more than
// kMaxOutputBytes.
class GitProbe
{
public:
    static constexpr std::chrono::milliseconds kTimeLimit{2000};
    static constexpr qsizetype kMaxOutputBytes = 16 * 1024 * 1024;

    explicit GitProbe(ChildProcessLauncher& processes, QString program = QStringLiteral("/usr/bin/git"))
        : m_processes(processes), m_program(std::move(program))
    {}

    // Must be awaited on a thread with an event loop (the main thread).
    QCoro::Task<std::optional<GitState>> state(QString folder) const;

    // The state in git's porcelain output with the branch line; nothing when there are no lines.
    static std::optional<GitState> parse(const QByteArray& output);

private:
    ChildProcessLauncher& m_processes;
    QString m_program;
};
