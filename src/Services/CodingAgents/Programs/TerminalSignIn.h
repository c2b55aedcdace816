#pragma once

#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class ChildProcess;
class ChildProcessLauncher;

// Runs an agent's sign-in command in a terminal emulator window: a small POSIX shell script, private
// to the user (0700 in the private temporary folder), started through the process layer by the
// first terminal emulator found on the search path. The script clears the window, runs the command,
// prints a closing message and waits for Enter. The windows live as long as this object.
class TerminalSignIn : public QObject
{
    Q_OBJECT

public:
    // `folder` holds the scripts (made private when missing); `environment` is the terminal's.
    TerminalSignIn(ChildProcessLauncher& processes, QString folder, QProcessEnvironment environment,
                   QObject* parent = nullptr);
    ~TerminalSignIn() override;

    // Writes the script for `commandLine` (already quoted for the shell) and opens the terminal.
    // False when the script cannot be written or no terminal emulator is installed.
    bool open(const QString& commandLine);

    // The program and arguments that run `script` in the first terminal emulator found on `path`.
    static std::optional<QStringList> terminalCommand(const QString& script, const QString& path);
    static QString script(const QString& commandLine, const QString& message);
    // One word for a POSIX shell, whatever it holds.
    static QString shellQuote(const QString& text);
    // The message the script prints at its end, in the interface language.
    static QString closingMessage();

private:
    ChildProcessLauncher& m_processes;
    QString m_folder;
    QProcessEnvironment m_environment;
    std::vector<std::unique_ptr<ChildProcess>> m_windows;
};
