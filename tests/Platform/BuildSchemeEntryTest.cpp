#include "Platform/Linux/BuildSchemeEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

void write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// The user's folders with the entry scripts/run writes for a build, its program at `program`.
struct UserFolders
{
    explicit UserFolders(const QString& program)
    {
        write(entry(), "[Desktop Entry]\nType=Application\nName=Kestro (build)\nExec=" + program.toUtf8() +
                           " %u\nTryExec=" + program.toUtf8() +
                           "\nNoDisplay=true\nMimeType=x-scheme-handler/kestro;\n");
        write(mimeapps(),
              "[Default Applications]\nx-scheme-handler/kestro=io.kestro.Kestro.Devel.desktop\n"
              "text/plain=mousepad.desktop\n[Added Associations]\n"
              "x-scheme-handler/kestro=io.kestro.Kestro.Devel.desktop;io.kestro.Kestro.desktop;\n");
        write(cache(), "[MIME Cache]\nx-scheme-handler/kestro=io.kestro.Kestro.Devel.desktop;\n");
    }

    QString data() const { return home.filePath(QStringLiteral("data")); }
    QString config() const { return home.filePath(QStringLiteral("config")); }
    QString entry() const { return data() + QStringLiteral("/applications/io.kestro.Kestro.Devel.desktop"); }
    QString mimeapps() const { return config() + QStringLiteral("/mimeapps.list"); }
    QString cache() const { return data() + QStringLiteral("/applications/mimeinfo.cache"); }

    QTemporaryDir home;
};

} // namespace

// Once the build folder is gone, the entry and the user's choice of it go, and nothing else of
// the lists: the installed package's entry answers the scheme again.
TEST(BuildSchemeEntryTest, AnEntryWhoseProgramIsGoneIsRemovedWithTheChoiceOfIt)
{
    UserFolders user(QStringLiteral("/nonexistent/clone/build/run/src/App/kestro"));
    EXPECT_TRUE(BuildSchemeEntry::removeIfGone(user.data(), user.config()));
    EXPECT_FALSE(QFile::exists(user.entry()));
    EXPECT_EQ(read(user.mimeapps()),
              "[Default Applications]\ntext/plain=mousepad.desktop\n[Added Associations]\n"
              "x-scheme-handler/kestro=io.kestro.Kestro.desktop;\n");
    EXPECT_EQ(read(user.cache()), "[MIME Cache]\n");
}

// The user's lists are replaced whole when the entry is taken out of them (a new file renamed over
// the old, never the old one cut and written again), and a list that does not name the entry is
// not touched at all.
TEST(BuildSchemeEntryTest, TheListsAreReplacedWholeAndOnlyWhenTheyNameTheEntry)
{
    UserFolders user(QStringLiteral("/nonexistent/clone/build/run/src/App/kestro"));
    const QByteArray other = "[Default Applications]\ntext/plain=mousepad.desktop\n";
    write(user.cache(), other);
    const auto inode = [](const QString& path) {
        struct stat status
        {};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : ino_t(0);
    };
    const ino_t listBefore = inode(user.mimeapps());
    const ino_t cacheBefore = inode(user.cache());

    EXPECT_TRUE(BuildSchemeEntry::removeIfGone(user.data(), user.config()));

    EXPECT_NE(inode(user.mimeapps()), listBefore);
    EXPECT_EQ(inode(user.cache()), cacheBefore);
    EXPECT_EQ(read(user.cache()), other);
}

TEST(BuildSchemeEntryTest, AnEntryWhoseProgramExistsStays)
{
    UserFolders user(QStringLiteral("/bin/true"));
    const QByteArray mimeapps = read(user.mimeapps());
    EXPECT_FALSE(BuildSchemeEntry::removeIfGone(user.data(), user.config()));
    EXPECT_TRUE(QFile::exists(user.entry()));
    EXPECT_EQ(read(user.mimeapps()), mimeapps);
}
