#include "Services/ContextEngine/FileWatcher.h"
#include "Services/ContextEngine/GitProbe.h"

#include "Platform/Linux/InotifyFileWatch.h"
#include "Platform/Process/LinuxChildProcess.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kRepoWaitMs = 10000;

void git(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("/usr/bin/git"), arguments);
    ASSERT_TRUE(process.waitForFinished(kRepoWaitMs));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

void write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

template <typename T>
T await(QCoro::Task<T> task)
{
    std::optional<T> value;
    auto runner = [](QCoro::Task<T> t, std::optional<T>& out) -> QCoro::Task<> {
        out = co_await std::move(t);
    };
    auto running = runner(std::move(task), value);
    EXPECT_TRUE(QTest::qWaitFor([&] { return value.has_value(); }, kRepoWaitMs));
    return value.value_or(T{});
}

// Threads of this process whose name starts with `prefix` (Linux cuts names at 15 bytes).
int threadsNamed(const QByteArray& prefix)
{
    int count = 0;
    const QStringList tasks =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        QFile name(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith(prefix)) {
            ++count;
        }
    }
    return count;
}

class RepositoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = QDir(dir.path()).canonicalPath();
        git(root,
            {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
        QDir(root).mkpath(QStringLiteral("src/deep"));
        QDir(root).mkpath(QStringLiteral("node_modules/pkg"));
    }

    QTemporaryDir dir;
    QString root;
};

TEST_F(RepositoryTest, AChangedFileIsReportedOnceInABatchAndIgnoredFoldersAreNot)
{
    InotifyFileWatch watch;
    FileWatcher watcher(watch);
    QSignalSpy batches(&watcher, &FileWatcher::filesChanged);
    watcher.watch({root});
    // The watch is set up on its own thread; a file written after it is in place is seen.
    QTest::qWait(300);
    write(root + QStringLiteral("/node_modules/pkg/index.js"), "x");
    write(root + QStringLiteral("/src/deep/a.txt"), "one");
    ASSERT_TRUE(batches.wait(kRepoWaitMs));
    QStringList paths = batches.first().first().toStringList();
    paths.removeDuplicates();
    EXPECT_EQ(paths, QStringList{root + QStringLiteral("/src/deep/a.txt")});

    // A folder made later is followed too.
    batches.clear();
    QDir(root).mkpath(QStringLiteral("src/later"));
    QTest::qWait(300);
    write(root + QStringLiteral("/src/later/b.txt"), "two");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const auto& batch : batches) {
                if (batch.first().toStringList().contains(root + QStringLiteral("/src/later/b.txt"))) {
                    return true;
                }
            }
            return false;
        },
        kRepoWaitMs));
}

TEST_F(RepositoryTest, ATreeLargerThanTheBoundIsReported)
{
    InotifyFileWatch watch(2);
    FileWatcher watcher(watch);
    QSignalSpy tooLarge(&watcher, &FileWatcher::tooLarge);
    watcher.watch({root});
    ASSERT_TRUE(tooLarge.wait(kRepoWaitMs));
    EXPECT_EQ(tooLarge.first().at(0).toString(), root);
    EXPECT_EQ(tooLarge.first().at(1).toInt(), 2);
}

TEST_F(RepositoryTest, TheWatchThreadStartsOnlyWithTheFirstWatch)
{
    const QByteArray name("kestro.file-wat");
    const int before = threadsNamed(name);
    {
        auto unused = std::make_unique<InotifyFileWatch>();
        unused->stop();
        EXPECT_EQ(threadsNamed(name), before) << "a watch never asked to watch has no thread";
    }
    InotifyFileWatch watch;
    EXPECT_EQ(threadsNamed(name), before);
    QSignalSpy changes(&watch, &FileWatch::changed);
    watch.watch({root}, {});
    EXPECT_TRUE(QTest::qWaitFor([&] { return threadsNamed(name) == before + 1; }, kRepoWaitMs));
    // The thread started late still follows the tree, once its watch is in place.
    int writes = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            write(root + QStringLiteral("/src/a.txt"), QByteArray::number(++writes));
            return changes.wait(200);
        },
        kRepoWaitMs));
}

TEST_F(RepositoryTest, TheProjectRootIsTheNearestFolderWithGitBelowHome)
{
    EXPECT_EQ(
        FileWatcher::projectRoot(root + QStringLiteral("/src/deep"), QStringLiteral("/nonexistent-home")),
        root);
    // A folder outside any repository is its own root; the home folder and "/" have none.
    QTemporaryDir plain;
    const QString home = QDir(plain.path()).canonicalPath();
    QDir(home).mkpath(QStringLiteral("p/src"));
    EXPECT_EQ(FileWatcher::projectRoot(home + QStringLiteral("/p/src"), home),
              home + QStringLiteral("/p/src"));
    EXPECT_EQ(FileWatcher::projectRoot(home, home), std::nullopt);
    EXPECT_EQ(FileWatcher::projectRoot(QStringLiteral("/"), home), std::nullopt);
    // A ".git" file marks a root like a folder.
    write(home + QStringLiteral("/p/.git"), "gitdir: /elsewhere\n");
    EXPECT_EQ(FileWatcher::projectRoot(home + QStringLiteral("/p/src"), home), home + QStringLiteral("/p"));
}

TEST_F(RepositoryTest, GitReportsTheBranchAndEveryChangedPath)
{
    write(root + QStringLiteral("/src/a.txt"), "a");
    write(root + QStringLiteral("/b c.txt"), "b");
    LinuxChildProcessLauncher launcher;
    const GitProbe probe(launcher);
    const std::optional<GitState> state = await(probe.state(root));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->branch, QStringLiteral("No commits yet on main"));
    EXPECT_EQ(state->changed, (QStringList{QStringLiteral("\"b c.txt\""), QStringLiteral("src/")}));

    QTemporaryDir outside;
    EXPECT_EQ(await(probe.state(outside.path())), std::nullopt);
}

// A repository's configuration can name a program git starts on every status; the probe never
// lets it run.
TEST_F(RepositoryTest, ARepositorysMonitorProgramIsNeverStarted)
{
    QTemporaryDir scripts;
    const QString marker = scripts.filePath(QStringLiteral("ran"));
    const QString hook = scripts.filePath(QStringLiteral("monitor"));
    write(hook, "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n");
    QFile::setPermissions(hook, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    git(root, {QStringLiteral("config"), QStringLiteral("core.fsmonitor"), hook});
    LinuxChildProcessLauncher launcher;
    const GitProbe probe(launcher);
    ASSERT_TRUE(await(probe.state(root)));
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(GitProbeTest, AGitThatHangsIsStoppedAndGivesNoState)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("git"));
    write(script, "#!/bin/sh\necho '## main'\nexec sleep 60\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    LinuxChildProcessLauncher launcher;
    const GitProbe probe(launcher, script);
    EXPECT_EQ(await(probe.state(dir.path())), std::nullopt);
}

TEST(GitProbeTest, ParsesTheBranchLineAndEntriesAsWritten)
{
    struct Case
    {
        QByteArray output;
        std::optional<GitState> expected;
    };
    const QList<Case> cases{
        {"## main...origin/main [ahead 1]\n M a.txt\nR  old -> new\n",
         GitState{QStringLiteral("main"), {QStringLiteral("a.txt"), QStringLiteral("old -> new")}}},
        {"## HEAD (no branch)\n", GitState{QStringLiteral("HEAD (no branch)"), {}}},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GitProbe::parse(c.output), c.expected) << c.output.toStdString();
    }
}

} // namespace
