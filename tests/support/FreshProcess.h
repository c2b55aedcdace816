#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

// Runs the current test again, alone, in a child process of its own: for what only a process that
// has run nothing else can show (which libraries a first use brings in). The test asks isChild()
// and, in the parent, checks the child's outcome instead of running its body.
namespace FreshProcess {

inline constexpr auto kVariable = "KESTRO_TEST_FRESH_PROCESS";

inline bool isChild()
{
    return qEnvironmentVariableIsSet(kVariable);
}

struct Outcome
{
    bool passed = false;
    QString output;
};

inline Outcome runCurrentTest()
{
    const ::testing::TestInfo* running = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QString::fromLatin1(running->test_suite_name()) + QLatin1Char('.') +
                           QString::fromLatin1(running->name());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    Outcome outcome;
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        outcome.output =
            QStringLiteral("the child did not finish: ") + QString::fromLocal8Bit(child.readAll());
        return outcome;
    }
    outcome.output = QString::fromLocal8Bit(child.readAll());
    // A filter that matched nothing passes without running anything: that is not a pass.
    outcome.passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                     outcome.output.contains(QStringLiteral("[  PASSED  ] 1 test"));
    return outcome;
}

} // namespace FreshProcess
