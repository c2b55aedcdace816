/*
 * Checks the log from both ends: LogFile formats lines, names a file per UTC day, prunes old days
 * and writes through Qt's message handler, and LogReader picks recent lines back out of such
 * files. Formatting, pruning and reading are tested with fixed dates, while the tests that install
 * the handler look for today's file. The handler is global to the process, so two tests put Qt's
 * default back before they read the file, and the third installs it in a child process.
 */
#include "Core/LogFile.h"
#include "Core/Base/UtcZone.h"
#include "Core/LogReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// Appends to the day's file under the name the log itself uses. The assertion ends just this
// helper on failure, and the calling test goes on.
void writeLines(const QString& folder, const QDate& day, const QStringList& lines)
{
    QFile file(folder + QLatin1Char('/') + LogFile::fileNameFor(day));
    ASSERT_TRUE(file.open(QIODevice::Append | QIODevice::Text));
    for (const QString& line : lines) {
        file.write(line.toUtf8() + '\n');
    }
}

QString lineAt(const QDateTime& time, const QString& message)
{
    return LogFile::formatLine(time, 7, QtInfoMsg, "kestro.Test", message);
}

} // namespace

TEST(LogFileTest, FormatsOneLinePerMessage)
{
    const QDateTime time(QDate(2026, 12, 16), QTime(21, 34, 54, 123), utcZone());
    // The line break inside the message is written as a backslash and an n, which keeps one
    // message on one line.
    EXPECT_EQ(LogFile::formatLine(time, 4242, QtWarningMsg, "kestro.Paste", QStringLiteral("two\nlines")),
              QStringLiteral("2026-12-16T21:34:54.123Z 4242 W kestro.Paste: two\\nlines"));
}

TEST(LogFileTest, PruneKeepsSevenDaysAndForeignFiles)
{
    QTemporaryDir dir;
    const QDate today(2026, 12, 16);
    for (int age = 0; age < 10; ++age) {
        writeLines(dir.path(), today.addDays(-age), {QStringLiteral("x")});
    }
    QFile(dir.filePath(QStringLiteral("notes.txt"))).open(QIODevice::WriteOnly);

    LogFile::prune(dir.path(), today);

    const QStringList left = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    // Ages 0 to 6 stay, which is seven day files, and notes.txt makes eight; ages 7 to 9 go.
    EXPECT_EQ(left.size(), 8);
    EXPECT_TRUE(left.contains(LogFile::fileNameFor(today.addDays(-6))));
    EXPECT_FALSE(left.contains(LogFile::fileNameFor(today.addDays(-7))));
    EXPECT_TRUE(left.contains(QStringLiteral("notes.txt")));
}

TEST(LogFileTest, InstalledHandlerWritesAPrivateFile)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("logs"));
    // The folder does not exist yet, so install has to create it, and its mode is checked below.
    LogFile::install(folder);
    qInfo("written through the handler");
    qInstallMessageHandler(nullptr);

    const QString path =
        folder + QLatin1Char('/') + LogFile::fileNameFor(QDateTime::currentDateTimeUtc().date());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("written through the handler"));
    const auto groupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                              QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_TRUE(QFileInfo(path).permissions().testFlag(QFileDevice::WriteOwner));
    EXPECT_EQ(QFileInfo(path).permissions() & groupOrOther, 0);
    EXPECT_EQ(QFileInfo(folder).permissions() & groupOrOther, 0);
}

// Lines logged while the process ends, after the program's statics are gone, still reach the day's
// file, and the process still ends well.
TEST(LogFileTest, LinesLoggedWhileTheProcessEndsStillReachTheFile)
{
    const char* folderVariable = "KESTRO_LOGFILE_TEST_FOLDER";
    std::optional<QTemporaryDir> dir;
    // The threadsafe style runs this test again from the top in a child process. The child finds
    // the variable set and uses the parent's folder; if it made its own, the parent would look for
    // the line in the wrong place.
    if (qEnvironmentVariableIsEmpty(folderVariable)) {
        dir.emplace();
        qputenv(folderVariable, QFile::encodeName(dir->filePath(QStringLiteral("logs"))));
    }
    const QString folder = qEnvironmentVariable(folderVariable);
    GTEST_FLAG_SET(death_test_style, "threadsafe");

    // Exit handlers run in the reverse order of registration, so the one registered before install
    // runs after the destructors of statics that install creates.
    EXPECT_EXIT(
        {
            std::atexit([] { qWarning("logged while the process ends"); });
            LogFile::install(folder);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");

    qunsetenv(folderVariable);
    QFile file(folder + QLatin1Char('/') + LogFile::fileNameFor(QDateTime::currentDateTimeUtc().date()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("logged while the process ends"));
}

// A link planted at the day's name is never followed: the file it names keeps its bytes and its
// mode, and the log goes to a private file of its own.
TEST(LogFileTest, ALinkAtTheDaysNameIsReplacedNotFollowed)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("logs"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString named = dir.filePath(QStringLiteral("named"));
    {
        QFile file(named);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("untouched");
        // Readable by others on purpose: a log that followed the link and made its target private
        // would clear this bit.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    }
    const QString path =
        folder + QLatin1Char('/') + LogFile::fileNameFor(QDateTime::currentDateTimeUtc().date());
    ASSERT_TRUE(QFile::link(named, path));

    LogFile::install(folder);
    qInfo("after the link");
    qInstallMessageHandler(nullptr);

    QFile original(named);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), QByteArray("untouched"));
    EXPECT_TRUE(original.permissions().testFlag(QFileDevice::ReadOther));
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("after the link"));
}

TEST(LogReaderTest, ReturnsTheLastDayOrTheWholeLaunchWhicheverIsLonger)
{
    QTemporaryDir dir;
    const QDateTime now(QDate(2026, 12, 16), QTime(12, 0), utcZone());
    writeLines(dir.path(), now.date().addDays(-3),
               {lineAt(now.addDays(-3), QStringLiteral("three days ago"))});
    writeLines(dir.path(), now.date().addDays(-1),
               {lineAt(now.addSecs(-25 * 3600), QStringLiteral("25 hours ago")),
                lineAt(now.addSecs(-23 * 3600), QStringLiteral("23 hours ago"))});
    writeLines(dir.path(), now.date(),
               {lineAt(now.addSecs(-60), QStringLiteral("a minute ago")), QStringLiteral("garbage")});

    // The launch was an hour ago, so the last 24 hours are the longer span: 23 hours ago is in, 25
    // hours ago is out although it stands in the same file, and the line without a time is
    // dropped.
    const QStringList recent = LogReader::recentLines(dir.path(), now.addSecs(-3600), now);
    ASSERT_EQ(recent.size(), 2);
    EXPECT_TRUE(recent.at(0).endsWith(QStringLiteral("23 hours ago")));
    EXPECT_TRUE(recent.at(1).endsWith(QStringLiteral("a minute ago")));

    // A launch two days ago reaches further back than a day, which adds the line from 25 hours ago
    // but not the one from three days ago.
    const QStringList longLaunch = LogReader::recentLines(dir.path(), now.addDays(-2), now);
    EXPECT_EQ(longLaunch.size(), 3);
}
