/*
 * Tests the update check from both ends. The checker runs on a scripted version query, which shows
 * how a pair of versions becomes an outcome, when the date is recorded and when a check starts by
 * itself. The apt query runs first on a real child process with a shell script in the place of
 * apt-cache, then on a fake process whose output and ending the test controls. Both ends meet in
 * the version pair, where an empty installed version means the package is not installed from
 * there.
 */
#include "Services/Update/UpdateChecker.h"

#include "Platform/Fake/FakeChildProcess.h"
#include "Platform/Process/LinuxChildProcess.h"
#include "Platform/UserDefaults.h"
#include "Services/Update/AptPackageVersionQuery.h"

#include <QCoroTask>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Answers without suspending, so a check is complete as soon as it has been started.
class ScriptedQuery : public PackageVersionQuery
{
public:
    Result<PackageVersions, QString> answer = PackageVersions{};
    int calls = 0;

    QCoro::Task<Result<PackageVersions, QString>> query() override
    {
        ++calls;
        co_return answer;
    }
};

class UpdateCheckerTest : public ::testing::Test
{
protected:
    UpdateCheckerTest() : m_defaults(m_folder.filePath(QStringLiteral("Kestro.conf"))) {}

    // Declared before the settings, whose file path is taken from it during construction.
    QTemporaryDir m_folder;
    UserDefaults m_defaults;
    ScriptedQuery m_query;
};

TEST_F(UpdateCheckerTest, ACheckAsksThePackageManagerAndRecordsTheDate)
{
    // The last argument is false so that no check of its own adds to the counts.
    UpdateChecker checker(m_defaults, m_query, false);
    QSignalSpy changed(&checker, &UpdateChecker::changed);
    EXPECT_FALSE(checker.lastCheckDate().has_value());

    // Equal versions are up to date and differing ones offer the update. Without an installed
    // version the candidate does not matter.
    const struct
    {
        PackageVersions versions;
        UpdateChecker::Outcome outcome;
    } cases[] = {
        {{QStringLiteral("1.0-1"), QStringLiteral("1.0-1")}, UpdateChecker::Outcome::UpToDate},
        {{QStringLiteral("1.0-1"), QStringLiteral("1.1-1")}, UpdateChecker::Outcome::UpdateAvailable},
        {{QString(), QStringLiteral("1.1-1")}, UpdateChecker::Outcome::NotFromPackageManager},
        {{QString(), QString()}, UpdateChecker::Outcome::NotFromPackageManager},
    };
    for (const auto& c : cases) {
        m_query.answer = c.versions;
        const auto result = QCoro::waitFor(checker.checkForUpdates());
        EXPECT_EQ(result.outcome, c.outcome) << c.versions.candidate.toStdString();
    }
    ASSERT_TRUE(checker.lastCheckDate().has_value());
    EXPECT_LE(checker.lastCheckDate()->secsTo(QDateTime::currentDateTimeUtc()), 60);
    // One signal for each of the four checks, whatever the outcome.
    EXPECT_EQ(changed.count(), 4);
    EXPECT_FALSE(checker.canInstallAutomatically());
}

TEST_F(UpdateCheckerTest, AFailedCheckKeepsTheLastDate)
{
    UpdateChecker checker(m_defaults, m_query, false);
    m_query.answer = makeError(QStringLiteral("apt-cache is not installed"));
    const auto result = QCoro::waitFor(checker.checkForUpdates());
    EXPECT_EQ(result.outcome, UpdateChecker::Outcome::Failed);
    // There was no date before, and a failure must not record one.
    EXPECT_FALSE(checker.lastCheckDate().has_value());
}

TEST_F(UpdateCheckerTest, AutomaticInstallTurnsAutomaticChecksOnButNotOff)
{
    UpdateChecker checker(m_defaults, m_query, false);
    // Switched off first, so that finding it on below proves that the other setter did it.
    checker.setChecksAutomatically(false);
    checker.setInstallsAutomatically(true);
    EXPECT_TRUE(checker.installsAutomatically());
    EXPECT_TRUE(checker.checksAutomatically());
    checker.setInstallsAutomatically(false);
    EXPECT_FALSE(checker.installsAutomatically());
    EXPECT_TRUE(checker.checksAutomatically());
    EXPECT_EQ(m_defaults.boolValue(QLatin1String(UpdateChecker::kAutomaticallyDownloadKey)), false);
}

TEST_F(UpdateCheckerTest, ChecksByItselfOnlyWhenStartedAndDue)
{
    {
        UpdateChecker idle(m_defaults, m_query, false);
        // Delivers queued calls without running an event loop, so a check queued at construction
        // would happen here and timers stay out of it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        EXPECT_EQ(m_query.calls, 0);
    }
    {
        UpdateChecker started(m_defaults, m_query, true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        EXPECT_EQ(m_query.calls, 1);
    }
    {
        // The date comes from the check of the previous checker: both use the same settings, so
        // the count stays at 1.
        UpdateChecker recent(m_defaults, m_query, true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        EXPECT_EQ(m_query.calls, 1) << "checked less than a day ago";
    }
}

// The application makes its checker without the schedule and starts it once its first window is
// on screen: nothing is asked before, one check at the start, and a second start changes nothing.
TEST_F(UpdateCheckerTest, AScheduleStartedLaterChecksOnceWhenItStarts)
{
    UpdateChecker checker(m_defaults, m_query, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(m_query.calls, 0);
    checker.startSchedule();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(m_query.calls, 1);
    checker.startSchedule();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(m_query.calls, 1);
}

class AptPackageVersionQueryTest : public ::testing::Test
{
protected:
    // Writes an executable shell script and returns its path. The name is fixed, so a second call
    // in one test replaces the first script.
    QString script(const QByteArray& body)
    {
        const QString path = m_folder.filePath(QStringLiteral("apt-cache"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        // Closed before it is run: Linux refuses to execute a file that is still open for writing.
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }

    QTemporaryDir m_folder;
    LinuxChildProcessLauncher m_processes;
};

TEST_F(AptPackageVersionQueryTest, ReadsInstalledAndCandidateFromARealProcess)
{
    // The script exits with 3 unless it is asked for the policy of the default package, so the
    // arguments are checked along with the parsing. The version table has to be skipped.
    AptPackageVersionQuery query(
        m_processes, script("[ \"$1 $2\" = \"policy kestro\" ] || exit 3\n"
                            "echo 'kestro:'\necho '  Installed: 0.1.0-1'\necho '  Candidate: 0.2.0-1'\n"
                            "echo '  Version table:'\necho ' *** 0.1.0-1 100'\n"));
    const auto answer = QCoro::waitFor(query.query());
    ASSERT_TRUE(answer.has_value()) << answer.error().toStdString();
    EXPECT_EQ(answer->installed, QStringLiteral("0.1.0-1"));
    EXPECT_EQ(answer->candidate, QStringLiteral("0.2.0-1"));
}

TEST_F(AptPackageVersionQueryTest, ReportsFailuresAsErrors)
{
    AptPackageVersionQuery failing(m_processes, script("echo 'E: broken' >&2\nexit 100\n"));
    EXPECT_FALSE(QCoro::waitFor(failing.query()).has_value());
    // Here no program starts at all, and that too must come back as an error, not as empty
    // versions.
    AptPackageVersionQuery missing(m_processes, m_folder.filePath(QStringLiteral("no-such-program")));
    EXPECT_FALSE(QCoro::waitFor(missing.query()).has_value());
}

struct AptEndingCase
{
    const char* name;
    ChildExit exit;
    bool answered;
};

// Of all the ways to end, only exit code 0 yields an answer.
const AptEndingCase kAptEndings[] = {
    {"answered", ChildExit::exited(0), true},
    {"failed", ChildExit::exited(100), false},
    {"killed", ChildExit::signaled(9), false},
    {"did not answer in time", ChildExit{ChildExit::Kind::TimedOut, 0, 15, {}}, false},
    {"did not start", ChildExit::failedToStart(QStringLiteral("exec failed")), false},
};

// apt-cache is asked in the C locale (its field names are read), with no input and a time limit, and
// only a clean exit counts as an answer.
TEST_F(AptPackageVersionQueryTest, AsksInTheCLocaleWithATimeLimitAndTrustsOnlyACleanExit)
{
    for (const AptEndingCase& row : kAptEndings) {
        SCOPED_TRACE(row.name);
        FakeChildProcessLauncher processes;
        AptPackageVersionQuery query(processes, script("exit 0\n"), QStringLiteral("kestro-beta"));
        // The task runs up to its first suspension when it is called, so the child is already
        // launched before anyone waits for the result.
        auto answer = query.query();
        FakeChildProcess* child = processes.last();
        ASSERT_NE(child, nullptr);
        const ChildProcessLaunch& launch = child->launch();
        EXPECT_EQ(launch.arguments, (QStringList{QStringLiteral("policy"), QStringLiteral("kestro-beta")}));
        EXPECT_EQ(launch.environment.value(QStringLiteral("LC_ALL")), QStringLiteral("C"));
        EXPECT_EQ(launch.environment.value(QStringLiteral("PATH")), qEnvironmentVariable("PATH"));
        EXPECT_EQ(launch.input, ChildChannel::Null);
        EXPECT_TRUE(launch.timeout.has_value());

        child->printLine(ChildStream::Output, "  Installed: 0.1.0-1");
        // Looks like an answer but comes on the error stream: the result must still be 0.2.0-1.
        child->printLine(ChildStream::Error, "  Candidate: 9.9.9-1");
        child->printLine(ChildStream::Output, "  Candidate: 0.2.0-1");
        // The output is complete in every row, so the ending alone decides whether it counts.
        child->end(row.exit);
        const auto result = QCoro::waitFor(std::move(answer));
        // Stops here on a mismatch, because the result is dereferenced below.
        ASSERT_EQ(result.has_value(), row.answered);
        if (row.answered) {
            EXPECT_EQ(result->installed, QStringLiteral("0.1.0-1"));
            EXPECT_EQ(result->candidate, QStringLiteral("0.2.0-1"));
        }
    }
}

TEST(AptPolicyParseTest, NoneMeansNotInstalled)
{
    // The word apt prints for a missing version becomes an empty string, which the checker reads
    // as not installed from a package. Empty text gives empty versions as well.
    const auto versions = AptPackageVersionQuery::parsePolicy(
        QStringLiteral("kestro:\n  Installed: (none)\n  Candidate: 0.2.0-1\n"));
    EXPECT_EQ(versions.installed, QString());
    EXPECT_EQ(versions.candidate, QStringLiteral("0.2.0-1"));
    EXPECT_EQ(AptPackageVersionQuery::parsePolicy(QString()).candidate, QString());
}

} // namespace
