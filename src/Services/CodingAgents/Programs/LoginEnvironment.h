#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QProcessEnvironment>
#include <QString>

#include <chrono>
#include <optional>

class ChildProcessLauncher;

// The environment of the user's login session as their own shell makes it. An application started
// from the desktop inherits the session's environment, without what the user's shell start-up
// files add; coding agents installed through a version manager (nvm) or into a per-user npm prefix
// are found only on the PATH those files set. The shell ($SHELL, else the account's shell) is run
// once as an interactive login shell with no input, bounded in time, and prints its environment
// between two marker lines: whatever the start-up files print themselves, however much, is passed
// over as it comes. Everything the shell and its start-up files start ends with the read, even
// what started a session of its own (ChildProcessLaunch::contained).
namespace LoginEnvironment {

inline constexpr auto marker = "KESTRO-LOGIN-ENVIRONMENT";
inline constexpr auto endMarker = "KESTRO-LOGIN-ENVIRONMENT-END";
inline constexpr std::chrono::milliseconds timeout{10000};
// The most the environment itself may take.
inline constexpr qsizetype maxBytes = 1024 * 1024;

// The variables of "env -0" output (the block between the markers); none when it holds none.
std::optional<QProcessEnvironment> parse(const QByteArray& block);

// The user's login shell: $SHELL when it is an absolute path, else the account's, else /bin/sh.
QString userShell();

// Runs `shell` as a login shell in `home`; none when it fails, is killed or runs out of time.
QCoro::Task<std::optional<QProcessEnvironment>> read(ChildProcessLauncher& processes, QString shell,
                                                     QString home, std::chrono::milliseconds limit = timeout);

// Reads the user's login environment and hands it to the agents' program lookups
// (AgentPrograms::setLoginEnvironment). Called once, after the first window is up.
QCoro::Task<> load(ChildProcessLauncher& processes);

} // namespace LoginEnvironment
