/*
 * Runs apt-cache as a child process and turns its text into an installed and a candidate version.
 * query() settles which executable to start, launches it and awaits the collected output.
 * verdict() then sorts the ways the run can end into an error text or a parse, and parsePolicy()
 * picks the two fields out line by line.
 */
#include "Services/Update/AptPackageVersionQuery.h"

#include "Platform/ChildProcess.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {

constexpr std::chrono::seconds kTimeout{30};
// The policy of one package is a few lines per version and source.
constexpr qsizetype kMaxOutputBytes = 1024 * 1024;

// Gives the trimmed text after the label, or an empty string when the line does not start with it.
// "(none)" becomes empty too, so callers test only for emptiness: "Installed: (none)" gives "" and
// "Candidate: 1.2-1" gives "1.2-1".
QString field(const QString& line, QLatin1String name)
{
    if (!line.startsWith(name)) {
        return {};
    }
    const QString value = line.mid(name.size()).trimmed();
    return value == QLatin1String("(none)") ? QString() : value;
}

Result<PackageVersions, QString> verdict(const CollectedOutput& done)
{
    // Tested before the exit kind, so output over the limit is not parsed even after exit code 0.
    if (done.overflowed) {
        return makeError(QString::fromLatin1("apt-cache printed more than %1 bytes").arg(kMaxOutputBytes));
    }
    const ChildExit& exit = done.exit;
    switch (exit.kind) {
    case ChildExit::Kind::FailedToStart:
        return makeError(QString::fromLatin1("apt-cache did not start"));
    case ChildExit::Kind::TimedOut:
        return makeError(QString::fromLatin1("apt-cache did not answer"));
    case ChildExit::Kind::Exited:
        if (exit.code == 0) {
            return AptPackageVersionQuery::parsePolicy(QString::fromUtf8(done.output));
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
        // apt-cache indents the fields below the package name, and field() matches only at the
        // start of the line.
        const QString line = raw.trimmed();
        // The first non-empty value wins. Output without these fields leaves both versions empty,
        // which is no error here.
        if (versions.installed.isEmpty()) {
            versions.installed = field(line, QLatin1String("Installed:"));
        }
        if (versions.candidate.isEmpty()) {
            versions.candidate = field(line, QLatin1String("Candidate:"));
        }
    }
    return versions;
}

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
    // Starts from the inherited environment; LC_ALL overrides LANG and the other LC_ variables.
    launch.environment = QProcessEnvironment::systemEnvironment();
    // The field names are parsed, so they must not be translated.
    launch.environment.insert(QString::fromLatin1("LC_ALL"), QString::fromLatin1("C"));
    launch.input = ChildChannel::Null;
    launch.timeout = kTimeout;

    co_return verdict(co_await m_processes.run(std::move(launch), kMaxOutputBytes));
}
