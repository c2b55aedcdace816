#include "Services/CodingAgents/Programs/LoginEnvironment.h"

#include "Core/Base/LogCategory.h"
#include "Platform/ChildProcess.h"
#include "Services/CodingAgents/Programs/AgentPrograms.h"

#include <QDir>

#include <pwd.h>
#include <unistd.h>

KESTRO_LOGGING_CATEGORY(lcLoginEnvironment, "LoginEnvironment")

namespace LoginEnvironment {

std::optional<QProcessEnvironment> parse(const QByteArray& block)
{
    QProcessEnvironment environment;
    for (const QByteArray& entry : block.split('\0')) {
        const qsizetype equals = entry.indexOf('=');
        if (equals > 0) {
            environment.insert(QString::fromLocal8Bit(entry.left(equals)),
                               QString::fromLocal8Bit(entry.mid(equals + 1)));
        }
    }
    return environment.isEmpty() ? std::nullopt : std::optional(environment);
}

QString userShell()
{
    const QString shell = qEnvironmentVariable("SHELL");
    if (QDir::isAbsolutePath(shell)) {
        return shell;
    }
    if (const passwd* account = ::getpwuid(::getuid());
        account && account->pw_shell && QDir::isAbsolutePath(QString::fromLocal8Bit(account->pw_shell))) {
        return QString::fromLocal8Bit(account->pw_shell);
    }
    return QStringLiteral("/bin/sh");
}

QCoro::Task<std::optional<QProcessEnvironment>> read(ChildProcessLauncher& processes, QString shell,
                                                     QString home, std::chrono::milliseconds limit)
{
    ChildProcessLaunch launch;
    // Each marker on a line of its own, whatever the start-up files left unfinished on theirs.
    launch.arguments = {QStringLiteral("-i"), QStringLiteral("-l"), QStringLiteral("-c"),
                        QStringLiteral("printf '\\n%s\\n' ") + QLatin1String(marker) +
                            QStringLiteral("; env -0; printf '\\n%s\\n' ") + QLatin1String(endMarker)};
    // An interactive shell takes over the terminal it finds: in a session of its own it finds none,
    // and the terminal the application was started from stays as it was. Whatever it and its
    // start-up files start ends with it, or with the time limit.
    launch.program = shell;
    launch.ownSession = true;
    launch.endGroupAtExit = true;
    launch.contained = true;
    // The first process of its namespace takes no SIGTERM, and nothing of the read is worth saving.
    launch.stopGrace = std::chrono::milliseconds(0);
    launch.timeout = limit;
    launch.environment = QProcessEnvironment::systemEnvironment();
    launch.environment.insert(QStringLiteral("HOME"), home);
    launch.workingDirectory = home;
    launch.input = ChildChannel::Null;
    launch.error = ChildChannel::Null;

    const CollectedOutput done =
        co_await processes.runForBlock(std::move(launch), {marker, endMarker}, maxBytes);
    co_return done.exit.succeeded() ? parse(done.output) : std::nullopt;
}

QCoro::Task<> load(ChildProcessLauncher& processes)
{
    const QString shell = userShell();
    const std::optional<QProcessEnvironment> environment =
        co_await read(processes, shell, AgentPrograms::defaultHome());
    if (!environment) {
        qCWarning(lcLoginEnvironment, "окружение входа не прочитано (%s)", qUtf8Printable(shell));
        co_return;
    }
    AgentPrograms::setLoginEnvironment(*environment);
}

} // namespace LoginEnvironment
