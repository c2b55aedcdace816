#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Where the agents' command-line programs are looked for, and the search path their children get.
// Each lookup takes the home folder and the executable test, so the tests point them at a folder of
// their own; the defaults are the user's home and the file system's test. Nothing is cached:
// installing or removing a program counts at the next lookup.
namespace AgentPrograms {

using ExecutableTest = std::function<bool(const QString& path)>;

QString defaultHome();
// A regular file (after links) that this user may execute.
bool isExecutableFile(const QString& path);

// The environment of the user's login session (LoginEnvironment), once it has been read; empty
// before. Set on the main thread.
void setLoginEnvironment(const QProcessEnvironment& environment);
const QProcessEnvironment& loginEnvironment();

// The Claude Code program: the first of ~/.local/bin/claude, /usr/local/bin/claude,
// ~/.claude/local/claude and /usr/bin/claude that passes the test, else the first "claude" in the
// absolute folders of `loginPath` (by default the login environment's PATH: installs through nvm or
// a per-user npm prefix are found there).
std::optional<QString> claude(const QString& home = defaultHome(),
                              const ExecutableTest& isExecutable = isExecutableFile,
                              const QString& loginPath = loginEnvironment().value(QStringLiteral("PATH")));

// Claude Code's configuration folder (its settings and session logs): CLAUDE_CONFIG_DIR of the
// application's environment, else of the login environment, when absolute; else ~/.claude.
QString claudeConfigDir(const QString& home = defaultHome(),
                        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                        const QProcessEnvironment& login = loginEnvironment());

// The folder of the application's own helper programs (kestro-terminal, agent-desktop) in the tree
// the application runs from, built or installed.
QString bundledHelpers();

// The tools folder handed to the agents: `folder` when it holds an executable kestro-terminal.
std::optional<QString> toolsDir(const QString& folder = bundledHelpers(),
                                const ExecutableTest& isExecutable = isExecutableFile);

// The helpers folder: the first of `bundled` and ~/.agent-desktop-cli/node_modules/agent-desktop/bin
// that holds an executable agent-desktop.
std::optional<QString> helpersDir(const QString& bundled = bundledHelpers(),
                                  const QString& home = defaultHome(),
                                  const ExecutableTest& isExecutable = isExecutableFile);

// The Grok program: the first of ~/.grok/bin/grok, ~/.local/bin/grok, /usr/local/bin/grok and
// /usr/bin/grok that passes the test.
std::optional<QString> grok(const QString& home = defaultHome(),
                            const ExecutableTest& isExecutable = isExecutableFile);

// Signed in to Grok: a file at ~/.grok/auth.json, or XAI_API_KEY present in the environment (with
// any value).
bool isGrokSignedIn(const QString& home = defaultHome(),
                    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// The PATH handed to an agent's child: the helpers, tools and lab folders that are given, then
// the folder of the agent `program` when one is given, ~/.local/bin and /usr/local/bin, the
// absolute folders of `loginPath` in its order (those not named yet), and the inherited search
// path or the system's default one. A program found only on the login shell's PATH (nvm, volta,
// asdf, fnm) is often a script ("#!/usr/bin/env node") whose interpreter lies beside it or on that
// PATH, ahead of any older one of the system's: it then resolves as in the user's shell.
QString searchPath(const std::optional<QString>& helpers, const std::optional<QString>& lab,
                   const QString& home, const std::optional<QString>& inherited,
                   const std::optional<QString>& tools, const std::optional<QString>& program = std::nullopt,
                   const QString& loginPath = {});

} // namespace AgentPrograms
