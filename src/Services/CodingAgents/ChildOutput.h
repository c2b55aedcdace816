#pragma once

#include "Platform/ChildProcess.h"

#include <QByteArray>
#include <QCoroTask>

// A child run to its end for what it prints: the agents' status, environment and reference
// commands. The output lines come back joined, each with its line feed.
namespace ChildOutput {

struct Run
{
    ChildExit exit;
    QByteArray output;
};

QCoro::Task<Run> run(ChildProcessLauncher& processes, ChildProcessLaunch launch);

} // namespace ChildOutput
