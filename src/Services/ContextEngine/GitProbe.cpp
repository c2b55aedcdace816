#include "Services/ContextEngine/GitProbe.h"

#include "Platform/ChildProcess.h"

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

    const CollectedOutput done = co_await m_processes.run(std::move(launch), kMaxOutputBytes);
    co_return done.exit.succeeded() && !done.overflowed ? parse(done.output) : std::nullopt;
}
