#include "Services/Update/AptPackageVersionQuery.h"

#include "Platform/ChildProcess.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPromise>
#include <QStandardPaths>

#include <memory>

namespace {

constexpr std::chrono::seconds kTimeout{30};

QString field(const QString& line, QLatin1String name)
{
    if (!line.startsWith(name)) {
        return {};
    }
    const QString value = line.mid(name.size()).trimmed();
    return value == QLatin1String("(none)") ? QString() : value;
}

Result<PackageVersions, QString> verdict(const ChildExit& exit, const QByteArray& output)
{
    switch (exit.kind) {
    case ChildExit::Kind::FailedToStart:
        return makeError(QString::fromLatin1("apt-cache did not start"));
    case ChildExit::Kind::TimedOut:
        return makeError(QString::fromLatin1("apt-cache did not answer"));
    case ChildExit::Kind::Exited:
        if (exit.code == 0) {
            return AptPackageVersionQuery::parsePolicy(QString::fromUtf8(output));
        }
        return makeError(QString::fromLatin1("apt-cache failed with code %1").arg(exit.code));
    case ChildExit::Kind::Signaled:
    case ChildExit::Kind::Stopped:
        break;
    }
    return makeError(QString::fromLatin1("apt-cache ") + exit.description());
}

} // namespace

AptPackageVersionQuery::AptPackageVersionQuery(ChildProcessLauncher& processes, QString program,
                                               QString packageName)
    : m_processes(processes), m_program(std::move(program)), m_packageName(std::move(packageName))
{}

PackageVersions AptPackageVersionQuery::parsePolicy(const QString& output)
{
    PackageVersions versions;
    const auto lines = output.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (versions.installed.isEmpty()) {
            versions.installed = field(line, QLatin1String("Installed:"));
        }
        if (versions.candidate.isEmpty()) {
            versions.candidate = field(line, QLatin1String("Candidate:"));
        }
    }
    return versions;
}

// The child's end reaches the coroutine through a future: awaiting the child's signals directly
// crashed the application when apt-cache ended (the coroutine library's queued call for the signal
// ran on a wait that no longer existed).
QCoro::Task<Result<PackageVersions, QString>> AptPackageVersionQuery::query()
{
    const QString program =
        m_program.isEmpty() ? QStandardPaths::findExecutable(QString::fromLatin1("apt-cache")) : m_program;
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        co_return makeError(QString::fromLatin1("apt-cache is not installed"));
    }
    ChildProcessLaunch launch;
    launch.program = program;
    launch.arguments = {QString::fromLatin1("policy"), m_packageName};
    launch.environment = QProcessEnvironment::systemEnvironment();
    // The field names are parsed, so they must not be translated.
    launch.environment.insert(QString::fromLatin1("LC_ALL"), QString::fromLatin1("C"));
    launch.input = ChildChannel::Null;
    launch.timeout = kTimeout;

    auto promise = std::make_shared<QPromise<Result<PackageVersions, QString>>>();
    QFuture<Result<PackageVersions, QString>> answer = promise->future();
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
                         promise->addResult(verdict(exit, *output));
                         promise->finish();
                     });
    co_return co_await answer;
}
