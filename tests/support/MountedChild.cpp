/*
 * Runs one test of the current executable again in a child process with its own user and mount
 * namespaces, after a shell script has prepared the mounts. A trial run first finds out whether
 * such namespaces can be made at all, so a caller can tell that case from a failing test.
 */
#include "MountedChild.h"

#include <QCoreApplication>
#include <QProcess>

MountedChild::Outcome MountedChild::run(const QString& testFilter, const QString& script,
                                        const QStringList& arguments, const QProcessEnvironment& environment)
{
    Outcome outcome;
    const QStringList namespaces = {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                                    QStringLiteral("--mount")};
    QProcess probe;
    probe.start(QStringLiteral("unshare"), namespaces + QStringList{QStringLiteral("true")});
    // On failure this returns before started is set, with the error text of unshare as the output.
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0) {
        outcome.output = QString::fromLocal8Bit(probe.readAllStandardError());
        return outcome;
    }
    outcome.started = true;

    QProcess child;
    QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
    // The caller's variables are inserted last, so they override inherited ones of the same name.
    childEnvironment.insert(environment);
    child.setProcessEnvironment(childEnvironment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The mounts are made inside the child's own namespaces, then the test executable replaces the
    // shell; arguments travel as arguments, never through the shell's parsing.
    const QString then = QStringLiteral(" && shift %1 && exec \"$@\"").arg(arguments.size());
    // The second "sh" fills $0. With two arguments the script sees them as $1 and $2, and "shift
    // 2" then leaves the executable and its filter in "$@". If the script's last command fails, &&
    // keeps the test from running.
    child.start(QStringLiteral("unshare"),
                namespaces +
                    QStringList{QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                                QStringLiteral("{ %1\n}").arg(script) + then, QStringLiteral("sh")} +
                    arguments +
                    QStringList{QCoreApplication::applicationFilePath(),
                                QStringLiteral("--gtest_filter=") + testFilter});
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        outcome.output =
            QStringLiteral("the child did not finish: ") + QString::fromLocal8Bit(child.readAll());
        return outcome;
    }
    outcome.output = QString::fromLocal8Bit(child.readAll());
    // A crash counts as -1, since its exit code means nothing.
    outcome.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    // A filter that matched nothing passes without running anything: that is not a pass.
    if (!outcome.output.contains(QStringLiteral("[  PASSED  ] 1 test"))) {
        // The filter must therefore select exactly one test. A nonzero code is kept as it is.
        outcome.exitCode = outcome.exitCode == 0 ? -1 : outcome.exitCode;
    }
    return outcome;
}
