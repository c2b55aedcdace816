/*
 * Opens a terminal window that runs a sign-in command from a generated shell script. open()
 * prepares the folder, looks up an emulator on the PATH of the given environment, writes the
 * script and starts the emulator with it. Each started process is kept in m_windows until its
 * finished signal removes it.
 */
#include "Services/CodingAgents/Programs/TerminalSignIn.h"

#include "Core/Base/LogCategory.h"
#include "Platform/AppPaths.h"
#include "Platform/ChildProcess.h"
#include "Platform/PrivateFile.h"
#include "Services/CodingAgents/Programs/AgentPrograms.h"

#include <QCoreApplication>
#include <QFile>
#include <QUuid>

#include <sys/stat.h>

KESTRO_LOGGING_CATEGORY(lcTerminalSignIn, "TerminalSignIn")

TerminalSignIn::TerminalSignIn(ChildProcessLauncher& processes, QString folder,
                               QProcessEnvironment environment, QObject* parent)
    : QObject(parent), m_processes(processes), m_folder(std::move(folder)),
      m_environment(std::move(environment))
{}

// Defined here because destroying m_windows needs the complete ChildProcess type, which the header
// only declares.
TerminalSignIn::~TerminalSignIn() = default;

// A single quote cannot be escaped inside single quotes, so each one closes the quotes, adds an
// escaped quote and opens them again: it's becomes 'it'\''s'.
QString TerminalSignIn::shellQuote(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString TerminalSignIn::closingMessage()
{
    return QCoreApplication::translate("KesBrainPicker",
                                       "Готово — можно закрыть это окно и вернуться к Kestro.");
}

// The command goes in as it stands, so the caller quotes it; the message is quoted here and passed
// as an argument of printf, so a percent sign in it is printed as written.
QString TerminalSignIn::script(const QString& commandLine, const QString& message)
{
    return QStringLiteral("#!/bin/sh\nclear\n") + commandLine + QStringLiteral("\necho\nprintf '%s\\n' ") +
           shellQuote(message) + QStringLiteral("\nread -r _\n");
}

std::optional<QStringList> TerminalSignIn::terminalCommand(const QString& script, const QString& path)
{
    // Each emulator with the option after which it runs a program with its arguments.
    static const QList<QPair<QString, QString>> emulators{
        {QStringLiteral("x-terminal-emulator"), QStringLiteral("-e")},
        {QStringLiteral("gnome-terminal"), QStringLiteral("--")},
        {QStringLiteral("konsole"), QStringLiteral("-e")},
        {QStringLiteral("xfce4-terminal"), QStringLiteral("-x")},
        {QStringLiteral("xterm"), QStringLiteral("-e")},
    };
    const QStringList folders = path.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // The order of emulators outranks the order of folders: konsole in the last folder wins over
    // xterm in the first.
    for (const auto& [name, option] : emulators) {
        for (const QString& folder : folders) {
            const QString program = folder + QLatin1Char('/') + name;
            if (AgentPrograms::isExecutableFile(program)) {
                return QStringList{program, option, script};
            }
        }
    }
    return std::nullopt;
}

bool TerminalSignIn::open(const QString& commandLine)
{
    if (!AppPaths::ensureFolder(m_folder, true)) {
        qCWarning(lcTerminalSignIn) << "no private folder for the sign-in script";
        return false;
    }
    // The script argument is left empty because only the program and its option are used below.
    // Looking before writing means no script file is made when there is no emulator.
    const std::optional<QStringList> terminal =
        terminalCommand(QString(), m_environment.value(QStringLiteral("PATH")));
    if (!terminal) {
        qCWarning(lcTerminalSignIn) << "no terminal emulator found";
        return false;
    }
    const QString path = m_folder + QStringLiteral("/kestro-login-") +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                         QStringLiteral(".command");
    const auto written = PrivateFile::write(path, script(commandLine, closingMessage()).toUtf8());
    // The emulator executes the file itself, so the owner needs the execute bit besides reading
    // and writing.
    if (!written || ::chmod(QFile::encodeName(path).constData(), S_IRWXU) != 0) {
        qCWarning(lcTerminalSignIn) << "sign-in script not written";
        return false;
    }
    ChildProcessLaunch launch;
    launch.program = terminal->at(0);
    launch.arguments = {terminal->at(1), path};
    launch.environment = m_environment;
    launch.input = ChildChannel::Null;
    launch.output = ChildChannel::Null;
    launch.error = ChildChannel::Null;
    launch.stopWholeGroup = false;
    std::unique_ptr<ChildProcess> window = m_processes.start(launch);
    ChildProcess* raw = window.get();
    // The handler destroys the process that sent the signal, so it is queued to run after the
    // emission has returned. That also puts it after the push_back below, even for a process that
    // ends at once.
    connect(
        raw, &ChildProcess::finished, this,
        [this, raw](const ChildExit& exit) {
            qCInfo(lcTerminalSignIn) << "sign-in terminal ended:" << exit;
            std::erase_if(m_windows,
                          [raw](const std::unique_ptr<ChildProcess>& child) { return child.get() == raw; });
        },
        Qt::QueuedConnection);
    m_windows.push_back(std::move(window));
    return true;
}
