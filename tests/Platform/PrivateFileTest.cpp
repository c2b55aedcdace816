/*
 * Runs PrivateFile's write, read and create on real folders: temporary ones, and in one test a
 * small disk that gets filled. The tests prepare files, links or a pipe with Qt and POSIX calls,
 * run an operation, then look at the outcome through helpers that do not go through PrivateFile. A
 * refusal is mostly checked by its failure value, so a test tells why a call failed and not only
 * that it did. After a refusal the old content or the folder's listing is often checked as well,
 * because a failed call must leave things as they were.
 */
#include "Platform/PrivateFile.h"

#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened gives the marker text and not empty bytes, so a missing file cannot
// pass for an empty one.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Because lstat does not follow links, a link at the path would show its own mode. The mask drops
// the file type bits: 0100600 becomes 0600. If lstat fails, info stays zeroed and the result is 0,
// which no test expects.
mode_t fileMode(const QString& path)
{
    struct stat info = {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

// Hidden brings in names that start with a dot and System brings in broken links; without them a
// leftover could go unseen. QDir sorts by name by default, so callers can compare against a list
// in a fixed order.
QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

TEST(PrivateFileTest, WritesAPrivateFileAndReadsItBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.json"));
    ASSERT_TRUE(PrivateFile::write(path, "[1,2,3]"));
    // The second text is shorter than the first, 3 bytes against 7, so bytes left from the old
    // content would show in the comparison below.
    ASSERT_TRUE(PrivateFile::write(path, "[4]"));

    EXPECT_EQ(fileBytes(path), QByteArray("[4]"));
    EXPECT_EQ(fileMode(path), 0600u);
    EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("history.json")})
        << "no temporary file is left";
    const auto read = PrivateFile::read(path, 16);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, QByteArray("[4]"));
}

TEST(PrivateFileTest, AFullDiskKeepsTheOldFileAndSaysSo)
{
    KESTRO_RUN_ON_SMALL_DISK(64);
    const QString folder = SmallDisk::folder();
    const QString path = QDir(folder).filePath(QStringLiteral("upload.json"));
    ASSERT_TRUE(PrivateFile::write(path, "{\"title\":\"old\"}"));
    // The disk is filled only once the old file is in place, so the write that follows is the one
    // that runs out of room.
    const QString filler = SmallDisk::fill(folder);

    // More than the page the old file's folder entry may still have free.
    const auto result = PrivateFile::write(path, QByteArray(32 * 1024, 'n'));

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().failure, PrivateFile::Failure::NoSpace)
        << result.error().describe().toStdString();
    // The old content and the listing are both checked: a failed write may neither touch the
    // target nor leave a partly written file beside it.
    EXPECT_EQ(fileBytes(path), QByteArray("{\"title\":\"old\"}"));
    EXPECT_EQ(folderEntries(folder), (QStringList{QStringLiteral("filler"), QStringLiteral("upload.json")}));

    // With the filler gone the same path must take a write again, which shows that the failed
    // attempt left nothing in its way.
    ASSERT_TRUE(QFile::remove(filler));
    ASSERT_TRUE(PrivateFile::write(path, "{\"title\":\"new\"}"));
    EXPECT_EQ(fileBytes(path), QByteArray("{\"title\":\"new\"}"));
}

TEST(PrivateFileTest, ALinkAtTheTargetIsReplacedAndWhatItNamedIsNeverWritten)
{
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    {
        // The inner block closes the file, and so flushes its text, before anything reads it by
        // path.
        QFile file(elsewhere);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("someone else's");
    }
    const QString path = dir.filePath(QStringLiteral("Kestro.conf"));
    ASSERT_TRUE(QFile::link(elsewhere, path));

    ASSERT_TRUE(PrivateFile::write(path, "mine"));

    // Writing through the link would leave it in place and change the file it names, so both ends
    // are checked along with the new content.
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(fileBytes(path), QByteArray("mine"));
    EXPECT_EQ(fileBytes(elsewhere), QByteArray("someone else's"));
}

TEST(PrivateFileTest, WritingIntoAMissingFolderFails)
{
    QTemporaryDir dir;
    // The folder "gone" does not exist; write reports that with a failure value of its own.
    const auto result = PrivateFile::write(dir.filePath(QStringLiteral("gone/upload.json")), "{}");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().failure, PrivateFile::Failure::NoFolder);
}

// Every file that is not a plain file of the bound's size is refused at once: nothing blocks on a
// pipe, nothing reads a device without end.
TEST(PrivateFileTest, ReadsRefuseWhatIsNotASmallRegularFile)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zeroLink = dir.filePath(QStringLiteral("zero"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zeroLink));
    const QString fileLink = dir.filePath(QStringLiteral("file-link"));
    const QString large = dir.filePath(QStringLiteral("large"));
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte more than the bound of 1024 in the loop, and exactly the bound of the last
        // read.
        file.write(QByteArray(1025, 'x'));
    }
    // This link leads to the file that is too large. Getting NotRegular for it, not TooLarge,
    // shows that the link itself is refused whatever it names.
    ASSERT_TRUE(QFile::link(large, fileLink));

    const struct
    {
        QString path;
        PrivateFile::Failure failure;
    } cases[] = {
        {fifo, PrivateFile::Failure::NotRegular},
        {zeroLink, PrivateFile::Failure::NotRegular},
        {fileLink, PrivateFile::Failure::NotRegular},
        {dir.path(), PrivateFile::Failure::NotRegular},
        {QStringLiteral("/dev/zero"), PrivateFile::Failure::NotRegular},
        {large, PrivateFile::Failure::TooLarge},
        {dir.filePath(QStringLiteral("missing")), PrivateFile::Failure::Missing},
    };
    for (const auto& entry : cases) {
        const auto result = PrivateFile::read(entry.path, 1024);
        ASSERT_FALSE(result) << entry.path.toStdString();
        EXPECT_EQ(result.error().failure, entry.failure) << entry.path.toStdString();
    }
    // The bound is inclusive: the same 1025 bytes that were refused at 1024 are read whole at
    // 1025.
    const auto exact = PrivateFile::read(large, 1025);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->size(), 1025);
}

// create() writes only where nothing was: a file or a link (even one to nothing) at the
// name stays as it is, and nothing is left behind.
TEST(PrivateFileTest, CreatingPutsANewFileOnlyWhereNothingWas)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    // create() takes an open folder and a bare name, not a path. O_DIRECTORY makes the open fail
    // if the path is anything but a folder.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    {
        QFile file(dir.filePath(QStringLiteral("kept")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("theirs");
    }
    ASSERT_TRUE(
        QFile::link(dir.filePath(QStringLiteral("nowhere")), dir.filePath(QStringLiteral("dangling"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("kept")), dir.filePath(QStringLiteral("linked"))));
    for (const char* name : {"kept", "dangling", "linked"}) {
        const auto result = PrivateFile::create(fd, QString::fromLatin1(name), "mine");
        ASSERT_FALSE(result) << name;
        EXPECT_EQ(result.error().failure, PrivateFile::Failure::Exists) << name;
    }
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("kept"))), QByteArray("theirs"));
    // Had create() followed the dangling link, this file would now exist.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("nowhere"))));
    // None of these names one new entry directly in the folder: nothing, the folder itself, its
    // parent, and a path through another folder. Only the refusal is checked, not its reason.
    for (const char* name : {"", ".", "..", "a/b"}) {
        EXPECT_FALSE(PrivateFile::create(fd, QString::fromLatin1(name), "mine")) << name;
    }

    ASSERT_TRUE(PrivateFile::create(fd, QStringLiteral("new.png"), "picture"));
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("new.png"))), QByteArray("picture"));
    EXPECT_EQ(fileMode(dir.filePath(QStringLiteral("new.png"))), 0600u);
    // The three entries made above and the one new file: the refused attempts added nothing.
    EXPECT_EQ(folderEntries(folder), (QStringList{QStringLiteral("dangling"), QStringLiteral("kept"),
                                                  QStringLiteral("linked"), QStringLiteral("new.png")}));
    ::close(fd);
}
