/*
 * Builds small folder trees on disk and checks what InstallLayout::around concludes from a
 * program's folder: whether the tree is installed or a build tree, and where its root lies.
 * Helper, resource and translation paths are then expected at fixed places below that root. One
 * test runs a table of trees to settle which evidence wins and how far up a marker counts; the
 * other settles what may serve as a marker.
 */
#include "Platform/InstallLayout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Trees laid out in a temporary folder: folders to make, the marker files to write, the program's
// folder, and where the layout must put the helpers and resources.
TEST(InstallLayout, TellsTheInstalledTreeFromTheBuildTree)
{
    // All paths here are relative and are joined to a new temporary folder for each case, so a
    // marker written for one case cannot influence another.
    struct Case
    {
        const char* name;
        QStringList folders;
        QStringList markers;
        QString program;
        InstallLayout::Tree tree;
        QString root;
    };
    const QString marker = QString::fromLatin1(InstallLayout::buildTreeMarker);
    // With no evidence found, the root falls back to the parent of the program's folder: "x/bin"
    // gives "x". A marker two levels up is honoured ("b/tests/Platform" gives "b"), but one four
    // levels up is not, so "b/one/two/three/four" gives its parent "b/one/two/three".
    const QList<Case> cases = {
        {"installed with its helpers",
         {"usr/bin", "usr/libexec/kestro"},
         {},
         "usr/bin",
         InstallLayout::Tree::installed,
         "usr"},
        {"installed with its resources only",
         {"opt/k/bin", "opt/k/share/kestro"},
         {},
         "opt/k/bin",
         InstallLayout::Tree::installed,
         "opt/k"},
        {"the application in the build tree",
         {"b/src/App"},
         {"b/" + marker},
         "b/src/App",
         InstallLayout::Tree::build,
         "b"},
        {"a test in the build tree",
         {"b/tests/Platform"},
         {"b/" + marker},
         "b/tests/Platform",
         InstallLayout::Tree::build,
         "b"},
        {"a program at the build tree's top", {"b"}, {"b/" + marker}, "b", InstallLayout::Tree::build, "b"},
        // Installed for packaging inside the build folder: the installed tree wins.
        {"a staged install in the build tree",
         {"b/stage/usr/bin", "b/stage/usr/libexec/kestro"},
         {"b/" + marker},
         "b/stage/usr/bin",
         InstallLayout::Tree::installed,
         "b/stage/usr"},
        {"a marker too far above",
         {"b/one/two/three/four"},
         {"b/" + marker},
         "b/one/two/three/four",
         InstallLayout::Tree::installed,
         "b/one/two/three"},
        {"neither tree", {"x/bin"}, {}, "x/bin", InstallLayout::Tree::installed, "x"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const QString& folder : item.folders) {
            // Folders come before markers because opening a file for writing does not create its
            // parent folders.
            ASSERT_TRUE(QDir().mkpath(dir.filePath(folder)));
        }
        for (const QString& file : item.markers) {
            QFile out(dir.filePath(file));
            // Opening for writing is enough to create the file; it stays empty, so only its
            // presence can count.
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        }
        const InstallLayout layout = InstallLayout::around(dir.filePath(item.program));
        EXPECT_EQ(layout.tree(), item.tree);
        const QString root = dir.filePath(item.root);
        EXPECT_EQ(layout.root(), root);
        // These paths are expected even where the case made no such folder, as in the build trees:
        // they follow from the root alone.
        EXPECT_EQ(layout.helpersDir(), root + QStringLiteral("/libexec/kestro"));
        EXPECT_EQ(layout.helperProgram(u"kestro-terminal"),
                  root + QStringLiteral("/libexec/kestro/kestro-terminal"));
        EXPECT_EQ(layout.resourcesDir(), root + QStringLiteral("/share/kestro"));
        EXPECT_EQ(layout.translationsDir(), root + QStringLiteral("/share/kestro/translations"));
    }
}

// A marker that is a link (or a folder) does not make a build tree: only a file of the user's own.
TEST(InstallLayout, AMarkerMustBeARegularFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("real"))));
    QFile real(dir.filePath(QStringLiteral("real/file")));
    // Opening creates the link's target. Without it the link would dangle and could be rejected
    // for that reason instead of for being a link.
    ASSERT_TRUE(real.open(QIODevice::WriteOnly));
    real.close();
    const QString marker = QString::fromLatin1(InstallLayout::buildTreeMarker);
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("linked/bin"))));
    ASSERT_TRUE(QFile::link(real.fileName(), dir.filePath(QStringLiteral("linked/") + marker)));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("folder/bin"))));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("folder/") + marker)));
    for (const QString& top : {QStringLiteral("linked"), QStringLiteral("folder")}) {
        SCOPED_TRACE(top.toStdString());
        const InstallLayout layout = InstallLayout::around(dir.filePath(top + QStringLiteral("/bin")));
        EXPECT_EQ(layout.tree(), InstallLayout::Tree::installed);
        // The fallback root is the same folder a build tree would have had, so only the tree check
        // above tells the two outcomes apart.
        EXPECT_EQ(layout.root(), dir.filePath(top));
    }
}

} // namespace
