#include "Platform/Linux/BuildSchemeEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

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

namespace {

// The user's folders with an entry of the package's id, io.kestro.Kestro.desktop, chosen as the
// kestro:// handler as the older scripts/run chose it, and a system folder where the installed
// package's entry of that id runs a program that writes down what it was handed.
struct ShadowedPackage
{
    ShadowedPackage()
    {
        write(home.filePath(QStringLiteral("system/applications/io.kestro.Kestro.desktop")),
              "[Desktop Entry]\nType=Application\nName=Kestro\nExec=" + marker("package") +
                  " %u\nMimeType=x-scheme-handler/kestro;\n");
        write(home.filePath(QStringLiteral("system/applications/mimeinfo.cache")),
              "[MIME Cache]\nx-scheme-handler/kestro=io.kestro.Kestro.desktop;\n");
        write(mimeapps(), "[Default Applications]\nx-scheme-handler/kestro=io.kestro.Kestro.desktop\n");
        write(data() + QStringLiteral("/applications/mimeinfo.cache"),
              "[MIME Cache]\nx-scheme-handler/kestro=io.kestro.Kestro.desktop;\n");
    }

    QString data() const { return home.filePath(QStringLiteral("data")); }
    QString entry() const { return data() + QStringLiteral("/applications/io.kestro.Kestro.desktop"); }
    QString mimeapps() const { return home.filePath(QStringLiteral("config/mimeapps.list")); }

    // A program that writes its name and its arguments to the answer file.
    QByteArray marker(const QString& name, const QString& path = {}) const
    {
        const QString program = path.isEmpty() ? home.filePath(name) : path;
        write(program, "#!/bin/sh\necho " + name.toUtf8() + " \"$@\" > '" + answerFile().toUtf8() + "'\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return program.toUtf8();
    }

    // xdg-open as it opens an address outside a desktop session (no desktop named, a display only
    // so that it looks for the scheme's handler at all); what the handler it started was handed,
    // empty when none started.
    QByteArray openedBy(const QString& address) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                     "GNOME_DESKTOP_SESSION_ID", "DBUS_SESSION_BUS_ADDRESS"}) {
            environment.remove(QLatin1String(variable));
        }
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data());
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), home.filePath(QStringLiteral("system")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), home.filePath(QStringLiteral("no-config")));
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("kestro-test-none"));
        // No web browser in the handler's place.
        environment.insert(QStringLiteral("BROWSER"), QStringLiteral("false"));
        QFile::remove(answerFile());
        QProcess opener;
        opener.setProcessEnvironment(environment);
        opener.start(QStringLiteral("xdg-open"), {address});
        if (!opener.waitForFinished(30000)) {
            return "<xdg-open did not end>";
        }
        return QFile::exists(answerFile()) ? read(answerFile()).trimmed() : QByteArray();
    }

    QString answerFile() const { return home.filePath(QStringLiteral("answered")); }

    QTemporaryDir home;
};

} // namespace

// An entry of the package's id that an earlier scripts/run wrote for a build folder goes once that
// folder's program is gone, and xdg-open hands the scheme's addresses to the installed package
// again; the user's choice of the id stays, since the package's entry answers to it. Any other
// entry of that id is left as it is.
TEST(BuildSchemeEntryTest, AnEntryOfThePackagesIdGoesOnlyWhenItStartsAGoneBuildsProgram)
{
    struct Case
    {
        const char* name;
        // The Exec line's program; "<clone>" is a build folder's program that exists.
        QString program;
        bool removed;
        // What xdg-open's handler was handed, where the case says.
        std::optional<QByteArray> opened;
    };
    const Case cases[] = {
        {"the run preset's build, gone", QStringLiteral("/nonexistent/clone/build/run/src/App/kestro"), true,
         "package kestro://oauth/callback"},
        {"the development preset's build, gone",
         QStringLiteral("/nonexistent/clone/build/dev/src/App/kestro"), true,
         "package kestro://oauth/callback"},
        {"a build whose program exists", QStringLiteral("<clone>"), false, "clone kestro://oauth/callback"},
        {"a program gone outside a build folder", QStringLiteral("/opt/gone/bin/kestro"), false,
         std::nullopt},
        {"another program of a build folder",
         QStringLiteral("/nonexistent/clone/build/run/src/App/kestro-terminal"), false, std::nullopt},
        {"the package's own command", QStringLiteral("kestro"), false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShadowedPackage user;
        const QByteArray program =
            c.program == QLatin1String("<clone>")
                ? user.marker(QStringLiteral("clone"),
                              user.home.filePath(QStringLiteral("clone/build/run/src/App/kestro")))
                : c.program.toUtf8();
        // As the older scripts/run wrote it: the package's entry with the build's program in Exec.
        const QByteArray shadow =
            "[Desktop Entry]\nType=Application\nName=Kestro\nExec=" + program +
            " %u\nIcon=io.kestro.Kestro\nTerminal=false\nMimeType=x-scheme-handler/kestro;\n";
        write(user.entry(), shadow);
        const QByteArray mimeapps = read(user.mimeapps());

        EXPECT_EQ(BuildSchemeEntry::removeBuildShadowIfGone(user.data()), c.removed);

        EXPECT_EQ(read(user.entry()), c.removed ? QByteArray("<none>") : shadow);
        EXPECT_EQ(read(user.mimeapps()), mimeapps);
        if (c.opened) {
            EXPECT_EQ(user.openedBy(QStringLiteral("kestro://oauth/callback")), *c.opened);
        }
    }
}
