#include "Platform/DesktopEntryIndex.h"
#include "Platform/WavFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

// Files the application reads but did not write. Whatever lies at their names (a pipe nobody
// writes to, a link to an endless device, a file far larger than any real one, a folder) gives
// "nothing here" at once: no hang, no memory filled, no crash. A link to a real file is followed.
class UntrustedLocalFilesTest : public ::testing::Test
{
protected:
    enum class Bad
    {
        pipe,
        endlessDevice,
        huge,
        folder,
    };

    // Puts the bad thing at `path`; `hugeBytes` is the reader's bound plus one.
    static void place(Bad bad, const QString& path, qint64 hugeBytes)
    {
        const QByteArray name = QFile::encodeName(path);
        switch (bad) {
        case Bad::pipe:
            ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
            return;
        case Bad::endlessDevice:
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
            return;
        case Bad::huge: {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(file.resize(hugeBytes)); // sparse: takes no room on the disk
            return;
        }
        case Bad::folder:
            ASSERT_TRUE(QDir().mkpath(path));
            return;
        }
    }

    static constexpr Bad kAll[] = {Bad::pipe, Bad::endlessDevice, Bad::huge, Bad::folder};

    QTemporaryDir m_dir;
};

TEST_F(UntrustedLocalFilesTest, ADesktopEntryThatIsNoPlainFileIsPassedOver)
{
    int index = 0;
    for (const Bad bad : kAll) {
        const QString path = m_dir.filePath(QStringLiteral("bad%1.desktop").arg(index++));
        place(bad, path, DesktopEntryIndex::kMaxEntryBytes + 1);
        EXPECT_FALSE(DesktopEntryIndex::entryAt(path).has_value()) << int(bad);
    }
    const QString real = m_dir.filePath(QStringLiteral("real.desktop"));
    QFile file(real);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nName=Редактор\nExec=/usr/bin/editor %F\n");
    file.close();
    ASSERT_TRUE(QFile::link(real, m_dir.filePath(QStringLiteral("org.example.Editor.desktop"))));

    const auto linked =
        DesktopEntryIndex::entryAt(m_dir.filePath(QStringLiteral("org.example.Editor.desktop")));

    ASSERT_TRUE(linked.has_value());
    EXPECT_EQ(linked->id, QStringLiteral("org.example.Editor"));
    EXPECT_EQ(linked->name, QStringLiteral("Редактор"));
    EXPECT_EQ(linked->program, QStringLiteral("editor"));
}

TEST_F(UntrustedLocalFilesTest, ASampleSoundThatIsNoPlainFileFailsWithItsReason)
{
    int index = 0;
    for (const Bad bad : kAll) {
        const QString path = m_dir.filePath(QStringLiteral("bad%1.wav").arg(index++));
        place(bad, path, WavFile::kMaxBytes + 1);
        const auto read = WavFile::read(path);
        ASSERT_FALSE(read) << int(bad);
        EXPECT_FALSE(read.error().isEmpty()) << int(bad);
    }
}

} // namespace
