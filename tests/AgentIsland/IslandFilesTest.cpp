/*
 * Tests how attached files are shown and chosen. FilesStrip draws the list it is given and reports
 * a wish to remove a file through a callback; the owner changes the list and hands it back with
 * setFiles. FileChip derives a badge from the path, and IslandStyle gives that badge its colour.
 * The chooser is driven like a real dialog on a temporary folder.
 */
#include "Features/AgentIsland/IslandFiles.h"
#include "Features/AgentIsland/IslandFileChooser.h"
#include "Features/AgentIsland/IslandStyle.h"
#include "IslandTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace IslandTest;

TEST(FilesStrip, ChipsCounterAndTheListOfAllFiles)
{
    QStringList files;
    // The callback edits the test's list but not the strip, so a click on × shows its effect after
    // the next sync().
    FilesStrip strip([&files](const QString& path) { files.removeAll(path); });
    strip.show();
    const auto sync = [&] { strip.setFiles(files); };

    files = {QStringLiteral("/d/one.pdf")};
    sync();
    ASSERT_EQ(strip.chips().size(), 1);
    // One file gets a name 160 wide and two get 90 each; from three on, a single chip stays and
    // the counter stands for the rest, so four files read "+3".
    EXPECT_EQ(strip.chips()[0]->nameWidth(), 160);
    EXPECT_EQ(strip.counter(), nullptr);

    files << QStringLiteral("/d/two.md");
    sync();
    ASSERT_EQ(strip.chips().size(), 2);
    EXPECT_EQ(strip.chips()[1]->nameWidth(), 90);

    files << QStringLiteral("/d/three.png") << QStringLiteral("/d/four");
    sync();
    ASSERT_EQ(strip.chips().size(), 1);
    ASSERT_NE(strip.counter(), nullptr);
    EXPECT_EQ(strip.counter()->text(), QStringLiteral("+3"));
    strip.counter()->click();
    ASSERT_TRUE(strip.isListShown());
    EXPECT_EQ(strip.counter()->look().text, QColor(Qt::white));
    // The platform closes the list on a click outside it; the counter dims again.
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    QApplication::activePopupWidget()->close();
    EXPECT_FALSE(strip.isListShown());
    EXPECT_EQ(strip.counter()->look().text, IslandStyle::soft());
    strip.counter()->click();
    ASSERT_TRUE(strip.isListShown());
    QList<FileChip*> listed = strip.listedChips();
    // The list holds all the files, including the one whose chip is already in the strip.
    ASSERT_EQ(listed.size(), 4);
    EXPECT_EQ(listed[0]->nameWidth(), 220);

    // With four files a removal keeps the list open; with three it closes it.
    buttonWithText(*listed[3], QStringLiteral("×"))->click();
    sync();
    EXPECT_TRUE(strip.isListShown());
    EXPECT_EQ(strip.listedChips().size(), 3);
    EXPECT_EQ(strip.counter()->text(), QStringLiteral("+2"));
    // The chips are asked for again, since those in `listed` were taken before the removal.
    buttonWithText(*strip.listedChips()[0], QStringLiteral("×"))->click();
    sync();
    EXPECT_FALSE(strip.isListShown());
    EXPECT_EQ(files, (QStringList{QStringLiteral("/d/two.md"), QStringLiteral("/d/three.png")}));
    EXPECT_EQ(strip.chips().size(), 2);
    EXPECT_EQ(strip.counter(), nullptr);
}

TEST(FileChip, BadgeNamesTheKindAndTakesItsColour)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder whose name looks like a file with a suffix: what is on the disk must win over the
    // dot.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("photos.2024")));
    const std::pair<QString, QString> cases[] = {
        {dir.filePath(QStringLiteral("photos.2024")), QStringLiteral("ПАПКА")},
        {QStringLiteral("/p/Makefile"), QStringLiteral("ФАЙЛ")},
        {QStringLiteral("/p/report.pdf"), QStringLiteral("PDF")},
        {QStringLiteral("/p/archive.tar.gz"), QStringLiteral("GZ")},
        {QStringLiteral("/p/notes.Md"), QStringLiteral("MD")},
        {QStringLiteral("/p/dir/"), QStringLiteral("ПАПКА")},
    };
    // Only the last suffix counts, in capitals: archive.tar.gz gives GZ. A trailing slash marks a
    // folder even when nothing exists at the path.
    for (const auto& [path, badge] : cases)
        EXPECT_EQ(FileChip::kind(path), badge) << path.toStdString();
    EXPECT_EQ(IslandStyle::ext(QStringLiteral("JPEG")), IslandStyle::ext(QStringLiteral("JPG")));
    // The colours are looked up by the capital form that kind() produces; "md" finds none and gets
    // the muted colour.
    EXPECT_EQ(IslandStyle::ext(QStringLiteral("md")), IslandStyle::off());
    EXPECT_EQ(IslandStyle::ext(QStringLiteral("MD")), IslandStyle::lavender());
    EXPECT_EQ(IslandStyle::ext(QString()), IslandStyle::off());
    int removed = 0;
    FileChip chip(QStringLiteral("/p/report.pdf"), 90, [&removed] { ++removed; });
    buttonWithText(chip, QStringLiteral("×"))->click();
    EXPECT_EQ(removed, 1);
}

TEST(IslandFileChooser, TakesSelectedFilesAndFoldersAsTheyAre)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("photos")));
    QFile file(dir.filePath(QStringLiteral("report.pdf")));
    // The file must exist, as the dialog accepts existing files only.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    for (const QString& name : {QStringLiteral("photos"), QStringLiteral("report.pdf")}) {
        IslandFileChooser chooser;
        EXPECT_EQ(chooser.fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Файл станет контекстом для агента"));
        chooser.setDirectory(dir.path());
        // Unlike exec(), open() returns at once and lets the test work the dialog.
        chooser.open();
        chooser.selectFile(dir.filePath(name));
        // The dialog reads the folder in the background, so the selection may take a moment to
        // appear.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !chooser.selectedFiles().isEmpty(); }, 5000));
        chooser.accept();
        EXPECT_EQ(chooser.result(), QDialog::Accepted) << name.toStdString();
        EXPECT_EQ(chooser.chosen(), QStringList{dir.filePath(name)}) << "a folder is taken, not opened";
    }
}
