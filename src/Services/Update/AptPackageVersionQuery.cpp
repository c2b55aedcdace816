#include "Services/Update/AptPackageVersionQuery.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int kTimeoutMs = 30'000;

QString field(const QString& line, QLatin1String name)
{
    if (!line.startsWith(name)) {
        return {};
    }
    const QString value = line.mid(name.size()).trimmed();
    return value == QLatin1String("(none)") ? QString() : value;
}

} // namespace

AptPackageVersionQuery::AptPackageVersionQuery(QString program, QString packageName)
    : m_program(std::move(program)), m_packageName(std::move(packageName))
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

// apt-cache runs and is waited for on a thread of its own. Awaiting the process's signals in the
// coroutine crashed the application when apt-cache ended: the coroutine library's queued call for
// the finished signal ran on a wait that no longer existed.
QCoro::Task<Result<PackageVersions, QString>> AptPackageVersionQuery::query()
{
    const QString program =
        m_program.isEmpty() ? QStandardPaths::findExecutable(QString::fromLatin1("apt-cache")) : m_program;
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        co_return makeError(QString::fromLatin1("apt-cache is not installed"));
    }
    QFuture<Result<PackageVersions, QString>> answer = QtConcurrent::run(&runPolicy, program, m_packageName);
    co_return co_await answer;
}

Result<PackageVersions, QString> AptPackageVersionQuery::runPolicy(const QString& program,
                                                                   const QString& packageName)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    auto environment = QProcessEnvironment::systemEnvironment();
    // The field names are parsed, so they must not be translated.
    environment.insert(QString::fromLatin1("LC_ALL"), QString::fromLatin1("C"));
    process.setProcessEnvironment(environment);
    process.start(program, {QString::fromLatin1("policy"), packageName});
    if (!process.waitForStarted(kTimeoutMs)) {
        return makeError(QString::fromLatin1("apt-cache did not start"));
    }
    if (!process.waitForFinished(kTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return makeError(QString::fromLatin1("apt-cache did not answer"));
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return makeError(QString::fromLatin1("apt-cache failed with code %1").arg(process.exitCode()));
    }
    return parsePolicy(QString::fromUtf8(process.readAllStandardOutput()));
}
