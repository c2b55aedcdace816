#include "Platform/DesktopEntryIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeEntry(const QString& folder, const QString& relativePath, const QByteArray& body)
{
    const QString path = folder + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\n" + body);
}

class DesktopEntryIndexTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_user.isValid() && m_system.isValid());
        writeEntry(m_user.path(), QStringLiteral("org.mozilla.firefox.desktop"),
                   "Name=Firefox\nExec=/usr/lib/firefox/firefox %u\n");
        writeEntry(m_user.path(), QStringLiteral("chat.desktop"),
                   "Name=Chat (user copy)\nExec=chat\nStartupWMClass=ChatClient\n");
        writeEntry(m_system.path(), QStringLiteral("chat.desktop"), "Name=Chat\nExec=chat\n");
        writeEntry(m_system.path(), QStringLiteral("kde/editor.desktop"),
                   "Name=Editor\nExec=env LANG=C \"/opt/my editor/editor\" --new\n");
        writeEntry(m_system.path(), QStringLiteral("gone.desktop"), "Name=Gone\nExec=gone\nHidden=true\n");
        writeEntry(m_system.path(), QStringLiteral("actions.desktop"),
                   "Name=Actions\nExec=actions\n[Desktop Action new]\nStartupWMClass=Wrong\n");
        m_index = DesktopEntryIndex::load({m_user.path(), m_system.path()});
    }

    std::optional<QString> idFor(const QString& instance, const QString& className) const
    {
        const auto entry = m_index.find(instance, className, 0);
        return entry ? std::optional<QString>(entry->id) : std::nullopt;
    }

    QTemporaryDir m_user;
    QTemporaryDir m_system;
    DesktopEntryIndex m_index;
};

TEST_F(DesktopEntryIndexTest, ReadsEntriesWithUserEntriesHidingSystemOnes)
{
    QStringList names;
    for (const auto& entry : m_index.entries()) {
        names << entry.id + QLatin1Char('=') + entry.name + QLatin1Char('/') + entry.program;
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("actions=Actions/actions"),
                                  QStringLiteral("chat=Chat (user copy)/chat"),
                                  QStringLiteral("kde-editor=Editor/editor"),
                                  QStringLiteral("org.mozilla.firefox=Firefox/firefox")}));
}

// The application's own index is read on a thread of its own: asked at once, it answers as the
// one read in place, and so do its copies.
TEST_F(DesktopEntryIndexTest, AnIndexReadInTheBackgroundAnswersAsOneReadAtOnce)
{
    const DesktopEntryIndex background =
        DesktopEntryIndex::loadInBackground({m_user.path(), m_system.path()});
    const DesktopEntryIndex copy = background;
    const auto chat = background.find(QStringLiteral("chat"), QStringLiteral("chatclient"), 0);
    ASSERT_TRUE(chat.has_value());
    EXPECT_EQ(chat->name, QStringLiteral("Chat (user copy)"));
    ASSERT_NE(copy.entryWithId(QStringLiteral("kde-editor")), nullptr);
    EXPECT_EQ(copy.entryWithId(QStringLiteral("kde-editor"))->program, QStringLiteral("editor"));
    EXPECT_EQ(background.entryWithId(QStringLiteral("gone")), nullptr);

    const auto idsOf = [](const DesktopEntryIndex& index) {
        QStringList ids;
        for (const auto& entry : index.entries()) {
            ids << entry.id;
        }
        return ids;
    };
    EXPECT_EQ(idsOf(background), idsOf(m_index));
    EXPECT_EQ(idsOf(copy), idsOf(m_index));
}

TEST_F(DesktopEntryIndexTest, FindsTheEntryOfAWindow)
{
    EXPECT_EQ(idFor(QStringLiteral("chat"), QStringLiteral("chatclient")), QStringLiteral("chat"));
    EXPECT_EQ(idFor(QStringLiteral("Navigator"), QStringLiteral("firefox")),
              QStringLiteral("org.mozilla.firefox"));
    EXPECT_EQ(idFor(QStringLiteral("gone"), QStringLiteral("Gone")), std::nullopt);
    EXPECT_EQ(idFor(QStringLiteral("wrong"), QStringLiteral("Wrong")), std::nullopt);
    EXPECT_EQ(idFor(QString(), QString()), std::nullopt);
}

TEST_F(DesktopEntryIndexTest, FindsTheEntryByTheProgramTheProcessRuns)
{
    QTemporaryDir folder;
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    writeEntry(folder.path(), QStringLiteral("self.desktop"), "Name=Self\nExec=" + program.toUtf8() + "\n");
    const auto index = DesktopEntryIndex::load({folder.path()});
    const auto entry =
        index.find(QStringLiteral("x"), QStringLiteral("y"), QCoreApplication::applicationPid());
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->id, QStringLiteral("self"));
}

// The entry's own lines, as installed entries write them: localized names, other groups, comments,
// spaces around the key and the value, Windows line ends, a last line without its end, UTF-8.
TEST(DesktopEntryParse, ReadsTheMainGroupsKeysAsWritten)
{
    struct Case
    {
        const char* text;
        const char* name;
        const char* program;
        const char* icon;
        const char* windowClass;
    };
    const Case cases[] = {
        {"[Desktop Entry]\nName[ru]=Редактор\nName=Editor\nName[de]=Bearbeiter\nExec=editor %F\n", "Editor",
         "editor", "", ""},
        {"[Desktop Entry]\r\nName=Files\r\nIcon=folder\r\nExec=/usr/bin/files\r\n", "Files", "files",
         "folder", ""},
        {"# a comment\n[Desktop Entry]\n  Name  =  Terminal  \n#Name=Commented\nStartupWMClass = "
         "Term\nExec=term",
         "Terminal", "term", "", "Term"},
        {"[Desktop Entry]\nName=Калькулятор\nExec=env A=1 calc\n[Desktop Action x]\nName=Other\nIcon=other\n",
         "Калькулятор", "calc", "", ""},
        {"Name=Outside\n[Desktop Entry]\nExec=no-name\n", "", "no-name", "", ""},
    };
    for (const Case& c : cases) {
        const auto entry = DesktopEntryIndex::parseEntry(QByteArray(c.text), QStringLiteral("id"));
        ASSERT_TRUE(entry.has_value()) << c.text;
        EXPECT_EQ(entry->name, QString::fromUtf8(c.name)) << c.text;
        EXPECT_EQ(entry->program, QString::fromUtf8(c.program)) << c.text;
        EXPECT_EQ(entry->icon, QString::fromUtf8(c.icon)) << c.text;
        EXPECT_EQ(entry->startupWmClass, QString::fromUtf8(c.windowClass)) << c.text;
    }
    EXPECT_FALSE(DesktopEntryIndex::parseEntry("[Desktop Entry]\r\nName=Gone\r\nHidden = true\r\n", {}));
}

} // namespace
