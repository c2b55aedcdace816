/*
 * Runs the user's shell as an interactive login shell and takes over the environment it ends up
 * with, so variables set in its startup files are known here. `load` picks the shell, `read`
 * starts it and collects its output, `parse` cuts the variables out, and the result goes to
 * AgentPrograms. A failed run or output without the marker leads to a warning in the log and no
 * new environment.
 */
#include "Services/CodingAgents/LoginEnvironment.h"

#include "Core/Base/LogCategory.h"
#include "Platform/ChildProcess.h"
#include "Services/CodingAgents/AgentPrograms.h"

#include <QCoroFuture>
#include <QDir>
#include <QFuture>
#include <QPromise>

#include <pwd.h>
#include <unistd.h>

KESTRO_LOGGING_CATEGORY(lcLoginEnvironment, "LoginEnvironment")

namespace LoginEnvironment {

std::optional<QProcessEnvironment> parse(const QByteArray& output)
{
    // Startup files may print text of their own first, so all up to the last marker is dropped.
    const qsizetype at = output.lastIndexOf(marker);
    if (at < 0) {
        return std::nullopt;
    }
    QProcessEnvironment environment;
    for (const QByteArray& entry : output.mid(at + qsizetype(qstrlen(marker))).split('\0')) {
        const qsizetype equals = entry.indexOf('=');
        // The first equals sign divides: A=b=c gives A the value b=c. The empty piece after the
        // final NUL has none and is skipped.
        if (equals > 0) {
            environment.insert(QString::fromLocal8Bit(entry.left(equals)),
                               QString::fromLocal8Bit(entry.mid(equals + 1)));
        }
    }
    return environment;
}

QString userShell()
{
    const QString shell = qEnvironmentVariable("SHELL");
    if (QDir::isAbsolutePath(shell)) {
        return shell;
    }
    // A relative or empty SHELL falls through to the account's entry, then to /bin/sh, so the
    // result is an absolute path.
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
    launch.program = std::move(shell);
    // env -0 ends entries with NUL, so values holding line breaks stay whole.
    launch.arguments = {QStringLiteral("-i"), QStringLiteral("-l"), QStringLiteral("-c"),
                        QStringLiteral("printf '%s' ") + QLatin1String(marker) +
                            QStringLiteral("; exec env -0")};
    launch.environment = QProcessEnvironment::systemEnvironment();
    launch.environment.insert(QStringLiteral("HOME"), home);
    launch.workingDirectory = home;
    launch.input = ChildChannel::Null;
    launch.error = ChildChannel::Null;
    launch.timeout = limit;
    launch.maxLineBytes = 1024 * 1024;

    auto promise = std::make_shared<QPromise<std::optional<QProcessEnvironment>>>();
    QFuture<std::optional<QProcessEnvironment>> answer = promise->future();
    promise->start();
    auto output = std::make_shared<QByteArray>();
    // `child` lives in the coroutine frame, so it stays alive across the co_await below until
    // `finished` fills the promise.
    const std::unique_ptr<ChildProcess> child = processes.start(launch);
    // The variables' own line breaks split the output into lines: they are joined back.
    QObject::connect(
        child.get(), &ChildProcess::lineRead, child.get(),
        [output](ChildStream, const QByteArray& line, bool) { output->append(line).append('\n'); });
    QObject::connect(child.get(), &ChildProcess::finished, child.get(),
                     [promise, output](const ChildExit& exit) {
                         // Each line got a feed when appended; the one after the last piece is
                         // extra.
                         if (!output->isEmpty()) {
                             output->chop(1);
                         }
                         promise->addResult(exit.succeeded() ? parse(*output) : std::nullopt);
                         promise->finish();
                     });
    co_return co_await answer;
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
