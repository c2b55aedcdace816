#include "Services/ContextEngine/GitProbe.h"

#include "Platform/ChildProcess.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>

std::optional<GitState> GitProbe::parse(const QByteArray& output)
{
    const QStringList lines = QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty()) {
        return std::nullopt;
    }
    GitState state;
    const QString branchLine = lines.first().mid(3);
    const qsizetype dots = branchLine.indexOf(QStringLiteral("..."));
    state.branch = dots < 0 ? branchLine : branchLine.left(dots);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        state.changed.append(lines.at(i).mid(3));
    }
    return state;
}

QCoro::Task<std::optional<GitState>> GitProbe::state(QString folder) const
{
    ChildProcessLaunch launch;
    launch.program = m_program;
    // A repository's own configuration may name a file-system monitor program that git would
    // start: the folder is the user's, not ours to trust, so none is started.
    launch.arguments = {
        QStringLiteral("-c"),     QStringLiteral("core.fsmonitor=false"), QStringLiteral("-C"), folder,
        QStringLiteral("status"), QStringLiteral("--porcelain"),          QStringLiteral("-b")};
    launch.environment = QProcessEnvironment::systemEnvironment();
    // The branch line is parsed, so it must not be translated; a status read takes no lock and
    // never asks for credentials.
    launch.environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    launch.environment.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
    launch.environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    launch.input = ChildChannel::Null;
    launch.error = ChildChannel::Null;
    launch.timeout = kTimeLimit;
    launch.stopGrace = std::chrono::milliseconds(200);

    auto promise = std::make_shared<QPromise<std::optional<GitState>>>();
    QFuture<std::optional<GitState>> answer = promise->future();
    promise->start();
    auto output = std::make_shared<QByteArray>();
    const std::unique_ptr<ChildProcess> child = m_processes.start(launch);
    QObject::connect(child.get(), &ChildProcess::lineRead, child.get(),
                     [output](ChildStream stream, const QByteArray& line, bool) {
                         if (stream == ChildStream::Output) {
                             output->append(line).append('\n');
                         }
                     });
    QObject::connect(child.get(), &ChildProcess::finished, child.get(),
                     [promise, output](const ChildExit& exit) {
                         promise->addResult(exit.succeeded() ? parse(*output) : std::nullopt);
                         promise->finish();
                     });
    co_return co_await answer;
}
