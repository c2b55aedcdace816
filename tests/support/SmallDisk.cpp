#include "SmallDisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

constexpr auto kFolderVariable = "KESTRO_SMALL_DISK";

} // namespace

QString SmallDisk::folder()
{
    return qEnvironmentVariable(kFolderVariable);
}

SmallDisk::Outcome SmallDisk::runInChild(const QString& testFilter, int kib)
{
    Outcome outcome;
    QTemporaryDir mountPoint;
    if (!mountPoint.isValid()) {
        outcome.output = QStringLiteral("no temporary folder");
        return outcome;
    }
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                                            QStringLiteral("--mount"), QStringLiteral("true")});
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0) {
        outcome.output = QString::fromLocal8Bit(probe.readAllStandardError());
        return outcome;
    }
    outcome.started = true;

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kFolderVariable), mountPoint.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The mount is made inside the child's own namespaces, then the test executable replaces the
    // shell; arguments travel as arguments, never through the shell's parsing.
    child.start(
        QStringLiteral("unshare"),
        {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
         QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
         QStringLiteral("mount -t tmpfs -o \"size=$1k\" kestro-small-disk \"$2\" && shift 2 && exec \"$@\""),
         QStringLiteral("sh"), QString::number(kib), mountPoint.path(),
         QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + testFilter});
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        outcome.output =
            QStringLiteral("the child did not finish: ") + QString::fromLocal8Bit(child.readAll());
        return outcome;
    }
    outcome.output = QString::fromLocal8Bit(child.readAll());
    outcome.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    // A filter that matched nothing passes without running anything: that is not a pass.
    if (!outcome.output.contains(QStringLiteral("[  PASSED  ] 1 test"))) {
        outcome.exitCode = outcome.exitCode == 0 ? -1 : outcome.exitCode;
    }
    return outcome;
}

QString SmallDisk::fill(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("filler"));
    QFile filler(path);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return path;
    }
    const QByteArray block(4096, 'x');
    while (filler.write(block) > 0) {
    }
    // The last, partial block: a byte at a time until nothing more fits.
    while (filler.write("x", 1) > 0) {
    }
    return path;
}
