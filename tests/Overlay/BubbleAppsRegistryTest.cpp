/*
 * Checks how installed desktop entries are matched with the bubble's catalogue of known
 * applications, and how an entry picked by the user becomes a custom one. Each test writes
 * .desktop files to its own temporary directory, loads an index from it and passes that index, or
 * a file path, to BubbleAppsRegistry.
 */
#include "Services/IndicatorControl/BubbleAppsRegistry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

class BubbleAppsRegistryTest : public ::testing::Test
{
protected:
    // Puts the group header and the type in front of `body`, which supplies the other keys. The
    // file is closed on return, so its content is on disk before an index is loaded.
    QString install(const QString& fileName, const QByteArray& body)
    {
        const QString path = m_dir.filePath(fileName);
        QFile file(path);
        // EXPECT is needed here because ASSERT works only in functions that return void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\n" + body);
        return path;
    }

    // Reads the directory anew on each call, so it must come after the files are installed.
    DesktopEntryIndex index() const { return DesktopEntryIndex::load(QStringList{m_dir.path()}); }

    QTemporaryDir m_dir;
};

std::vector<QString> idsOf(const std::vector<BubbleAppsRegistry::Resolved>& resolved)
{
    std::vector<QString> ids;
    for (const auto& entry : resolved) {
        ids.push_back(entry.app.id);
    }
    return ids;
}

} // namespace

TEST_F(BubbleAppsRegistryTest, FindsInstalledCatalogueApplicationsInCatalogueOrder)
{
    // The files are written in another order than the expected result, and the calculator, which
    // is not in the catalogue, drops out.
    install("org.gnome.Terminal.desktop", "Name=Terminal\nIcon=org.gnome.Terminal\nExec=gnome-terminal\n");
    install("firefox-esr.desktop", "Name=Firefox ESR\nIcon=firefox-esr\nExec=firefox-esr %u\n");
    install("org.telegram.desktop.desktop", "Name=Telegram Desktop\nIcon=telegram\nExec=telegram-desktop\n");
    install("org.gnome.Calculator.desktop", "Name=Calculator\nExec=gnome-calculator\n");

    const auto resolved = BubbleAppsRegistry::resolveInstalled(index());

    EXPECT_EQ(idsOf(resolved),
              (std::vector<QString>{"org.telegram.desktop", "org.mozilla.firefox", "com.apple.Terminal"}));
    ASSERT_EQ(resolved.size(), 3u);
    // The name comes from the catalogue, not from the file's "Firefox ESR", while the icon comes
    // from the installed file.
    EXPECT_EQ(resolved[1].app.displayName, QStringLiteral("Firefox"));
    EXPECT_EQ(resolved[1].app.iconName, QStringLiteral("firefox-esr"));
    EXPECT_FALSE(resolved[1].app.isCustom);
    // The terminal is found but isn't enabled by default.
    EXPECT_EQ(BubbleAppsRegistry::defaultEnabledBundleIDs(resolved),
              (QSet<QString>{"org.telegram.desktop", "org.mozilla.firefox"}));
}

TEST_F(BubbleAppsRegistryTest, TheFirstInstalledPackagingOfAnApplicationCounts)
{
    install("com.visualstudio.code.desktop", "Name=Code (flatpak)\nIcon=com.visualstudio.code\n");
    install("code.desktop", "Name=Visual Studio Code\nIcon=vscode\n");

    const auto& rows = BubbleAppsRegistry::knownApps();
    const auto row = std::find_if(rows.begin(), rows.end(), [](const KnownApp& known) {
        return known.displayName == QStringLiteral("VS Code");
    });
    ASSERT_NE(row, rows.end());

    const auto app = BubbleAppsRegistry::resolveKnownApp(*row, index());

    ASSERT_TRUE(app);
    EXPECT_EQ(app->id, QStringLiteral("com.microsoft.VSCode"));
    // The icon tells the two files apart: "vscode" stands only in code.desktop, which wins
    // although the other file was written first.
    EXPECT_EQ(app->iconName, QStringLiteral("vscode"));
}

TEST_F(BubbleAppsRegistryTest, ResolvesApplicationsTheUserAdds)
{
    const QString named = install("org.example.Notes.desktop", "Name=Notes\nIcon=notes\n");
    const QString unnamed = install("org.example.Plain.desktop", "Exec=plain\n");
    const QString hidden = install("org.example.Gone.desktop", "Name=Gone\nHidden=true\n");

    const auto notes = BubbleAppsRegistry::resolveCustomApp(named);
    ASSERT_TRUE(notes);
    // The id is the file name without its .desktop suffix. An entry without a name shows that id
    // instead, as the unnamed one does below.
    EXPECT_EQ(notes->id, QStringLiteral("org.example.Notes"));
    EXPECT_EQ(notes->displayName, QStringLiteral("Notes"));
    EXPECT_TRUE(notes->isCustom);
    const auto plain = BubbleAppsRegistry::resolveCustomApp(unnamed);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->displayName, QStringLiteral("org.example.Plain"));

    // Refused in turn are a hidden entry, a directory, a missing file and a file whose content is
    // an entry but whose suffix is not .desktop.
    EXPECT_FALSE(BubbleAppsRegistry::resolveCustomApp(hidden));
    EXPECT_FALSE(BubbleAppsRegistry::resolveCustomApp(m_dir.path()));
    EXPECT_FALSE(BubbleAppsRegistry::resolveCustomApp(m_dir.filePath("missing.desktop")));
    EXPECT_FALSE(BubbleAppsRegistry::resolveCustomApp(install("notes.txt", "Name=Text\n")));
}

TEST(InstalledAppTest, TheIdAloneMakesTheIdentity)
{
    // Every field but the id differs. The hashes must agree as well, or a QSet could keep both.
    const InstalledApp a{"org.mozilla.firefox", "Firefox", "firefox", false};
    const InstalledApp b{"org.mozilla.firefox", "Firefox ESR", "firefox-esr", true};
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_EQ((QSet<InstalledApp>{a, b}).size(), 1);
}
