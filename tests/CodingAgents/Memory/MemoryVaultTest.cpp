#include "Services/CodingAgents/Memory/KesMemory.h"
#include "Services/CodingAgents/Memory/KesMemoryGraph.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeText(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

int modeOf(const QString& path)
{
    struct stat info
    {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

class MemoryVault : public ::testing::Test
{
protected:
    QTemporaryDir m_dir;
    KesMemory m_memory{m_dir.filePath(QStringLiteral("Kestro/Память Kes"))};
    QString session(const QString& name) const { return m_memory.sessions() + QLatin1Char('/') + name; }
};

TEST_F(MemoryVault, PrepareMakesAPrivateVaultAndKeepsAnEditedIndex)
{
    ASSERT_TRUE(m_memory.prepare());
    EXPECT_EQ(readText(m_memory.index()), KesMemory::indexTemplate());
    EXPECT_TRUE(QDir(m_memory.sessions()).isEmpty());
    EXPECT_TRUE(QDir(m_memory.knowledge()).isEmpty());
    EXPECT_EQ(modeOf(m_memory.root()), 0700);
    EXPECT_EQ(modeOf(m_memory.sessions()), 0700);
    EXPECT_EQ(modeOf(m_memory.knowledge()), 0700);
    EXPECT_EQ(modeOf(m_memory.index()), 0600);

    writeText(m_memory.index(), QStringLiteral("edited"));
    ASSERT_TRUE(m_memory.prepare());
    EXPECT_EQ(readText(m_memory.index()), QStringLiteral("edited"));
}

TEST_F(MemoryVault, NamesSessionNotesByMinuteAndNumbersTakenNames)
{
    ASSERT_TRUE(m_memory.prepare());
    const QDateTime start(QDate(2025, 1, 31), QTime(14, 5, 59));
    SessionNote first = m_memory.newSessionNote(start);
    EXPECT_EQ(QFileInfo(first.path).fileName(), QStringLiteral("2025-01-31 14-05.md"));
    EXPECT_FALSE(first.previous);
    EXPECT_EQ(QFileInfo(m_memory.newSessionNote(start).path).fileName(),
              QStringLiteral("2025-01-31 14-05.md"));

    first.append(QStringLiteral("  привет\nмир \t"), QStringLiteral("здравствуй"));
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(modeOf(first.path), 0600);
    const SessionNote second = m_memory.newSessionNote(start);
    EXPECT_EQ(QFileInfo(second.path).fileName(), QStringLiteral("2025-01-31 14-05 (2).md"));
    EXPECT_EQ(second.previous, QStringLiteral("2025-01-31 14-05"));
    EXPECT_TRUE(readText(first.path)
                    .endsWith(QStringLiteral(
                        "Память: [[Kes]]\n\n# Разговор\n\n**Вы:** привет мир\n\n**Kes:** здравствуй\n")));
    EXPECT_TRUE(
        readText(first.path).startsWith(QStringLiteral("---\nтип: сессия Kes\nначало: 2025-01-31T14:05:59")));
}

TEST_F(MemoryVault, WritesThePreviousSessionIntoTheHeader)
{
    SessionNote note{QStringLiteral("x"), QDateTime(QDate(2025, 2, 1), QTime(9, 0), QTimeZone::utc()),
                     QStringLiteral("2025-01-31 14-05"), 0};
    const QString header = note.header();
    EXPECT_TRUE(header.contains(QStringLiteral("\nпредыдущая: \"[[2025-01-31 14-05]]\"\n---\n")));
    EXPECT_TRUE(
        header.contains(QStringLiteral("Предыдущая сессия: [[2025-01-31 14-05]] · память: [[Kes]]\n")));
}

TEST_F(MemoryVault, AppendToAVanishedFolderStillCountsTheTurn)
{
    SessionNote note = m_memory.newSessionNote();
    note.append(QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_FALSE(note.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(note.path));
}

TEST_F(MemoryVault, AppendNeverWritesThroughALink)
{
    ASSERT_TRUE(m_memory.prepare());
    const QString victim = m_dir.filePath(QStringLiteral("victim"));
    writeText(victim, QStringLiteral("keep"));
    SessionNote note = m_memory.newSessionNote();
    note.turns = 1; // the header is written; a link has replaced the note since
    ASSERT_TRUE(QFile::link(victim, note.path));
    note.append(QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(readText(victim), QStringLiteral("keep"));
}

TEST_F(MemoryVault, InstructionsCarryTheIndexTheLatestSummariesAndTheKnowledgeNotes)
{
    ASSERT_TRUE(m_memory.prepare());
    writeText(m_memory.index(), QStringLiteral("   \n"));
    QString text = m_memory.instructions();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n### Сейчас в Kes.md\n\n(пусто)\n")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("в папке «") + m_memory.root() + QStringLiteral("» (хранилище")));

    writeText(m_memory.index(), QStringLiteral("x").repeated(6001));
    writeText(session(QStringLiteral("2025-01-03 10-00.md")), QStringLiteral("no summary"));
    writeText(session(QStringLiteral("2025-01-02 10-00.md")),
              QStringLiteral("# Разговор\n\n## Итог сессии\nпросили A\nСвязано: [[B]]\n## Другое\nz"));
    writeText(session(QStringLiteral("2025-01-01 10-00.md")), QStringLiteral("\n## Итог\nстарый итог"));
    writeText(session(QStringLiteral("2024-12-31 10-00.md")), QStringLiteral("\n## Итог\nслишком старый"));
    writeText(m_memory.knowledge() + QStringLiteral("/Б.md"), QString());
    writeText(m_memory.knowledge() + QStringLiteral("/А.md"), QString());
    writeText(m_memory.knowledge() + QStringLiteral("/В.txt"), QString());
    text = m_memory.instructions();
    EXPECT_TRUE(text.contains(QStringLiteral("x").repeated(6000) +
                              QStringLiteral("\n…(обрезано, полностью — в файле)\n")));
    EXPECT_TRUE(text.contains(
        QStringLiteral("\n### Итоги последних сессий\n\n### 2025-01-02 10-00\nпросили A\nСвязано: "
                       "[[B]]\n\n### 2025-01-01 10-00\nстарый итог\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("слишком старый")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n### Заметки в «Знания/»\n\n- А.md\n- Б.md\n")));
}

TEST_F(MemoryVault, ReadsSummariesByTheirHeading)
{
    EXPECT_EQ(KesMemory::summary(QStringLiteral("a\n## Итог")), std::nullopt);
    EXPECT_EQ(KesMemory::summary(QStringLiteral("a\n## Итог\n  \n")), std::nullopt);
    EXPECT_EQ(KesMemory::summary(QStringLiteral("a\n## Итог дня\nсделано\n## Связи\nx")),
              QStringLiteral("сделано"));
    EXPECT_EQ(KesMemory::summary(QStringLiteral("## Итог\nне с начала строки")), std::nullopt);
    EXPECT_TRUE(KesMemory::closingRequest(session(QStringLiteral("n.md")))
                    .contains(QStringLiteral("«") + session(QStringLiteral("n.md")) + QStringLiteral("»")));
}

using Note = KesMemoryGraph::Note;

TEST(MemoryGraph, ReadsLinksAsTheVaultWritesThem)
{
    EXPECT_EQ(KesMemoryGraph::links(
                  QStringLiteral("[[Note|shown]] [[Note#H]] [[Note#H|s]] [[|shown]] [[#Heading]]")),
              (QStringList{"Note", "shown", "Heading"}));
    EXPECT_EQ(KesMemoryGraph::links(QStringLiteral("[[ ]] [[]] [[a\nb]] [[c]]")), QStringList{"c"});
    EXPECT_EQ(KesMemoryGraph::links(QStringLiteral("[[a [[b]]")), QStringList{"a [[b"});
    EXPECT_EQ(KesMemoryGraph::headings(QStringLiteral("## Итог\n##  связи \n##Title\n### T\n## ") +
                                       QStringLiteral("x").repeated(40) + QStringLiteral("\n## Тема")),
              (QStringList{QStringLiteral("x").repeated(28), "Тема"}));
    EXPECT_EQ(KesMemoryGraph::label({QStringLiteral("2025-01-31 14-05"), {}, true}),
              QStringLiteral("сессия 31.01 14:05"));
    EXPECT_EQ(KesMemoryGraph::label({QStringLiteral("2025-01-31 14-05 (2)"), {}, true}),
              QStringLiteral("2025-01-31 14-05 (2)"));
    EXPECT_TRUE(KesMemoryGraph::isSessionName(QStringLiteral("2025-01-31 14-05")));
    EXPECT_FALSE(KesMemoryGraph::isSessionName(QStringLiteral("2025-01-31 14-05 (2)")));
}

TEST(MemoryGraph, JoinsLinkedNotesAndTheMentionedOnes)
{
    const QList<Note> knowledge{
        {QStringLiteral("A"), QStringLiteral("[[B]] [[b]] [[A]] [[Foo]] [[2025-01-31 14-05]]\n## Тема")},
        {QStringLiteral("B"), QStringLiteral("[[A]]")},
        {QStringLiteral("Проект"), QString()}};
    const KesMemoryGraph graph =
        KesMemoryGraph::build(std::nullopt, knowledge, {}, QStringLiteral("про ПРОЕКТ и [[b"));
    ASSERT_EQ(graph.nodes.size(), 4);
    EXPECT_EQ(
        graph.nodes.at(0),
        (KesMemoryGraph::Node{QStringLiteral("@сейчас"), QStringLiteral("Этот разговор"), {0.5, 0.45}}));
    EXPECT_EQ(graph.edges, (QList<QStringList>{{"A", "B"}, {"@сейчас", "B"}, {"@сейчас", "Проект"}}));
    EXPECT_EQ(graph.extras.value(QStringLiteral("A")), (QStringList{"Foo", "сессия 31.01 14:05", "Тема"}));
    EXPECT_NEAR(graph.nodes.at(1).seed.x(), 0.92, 1e-9);
    EXPECT_NEAR(graph.nodes.at(1).seed.y(), 0.5, 1e-9);
}

TEST(MemoryGraph, KeepsTheSeventeenMostLinkedInListOrder)
{
    QList<Note> notes;
    for (int i = 0; i < 20; ++i) {
        notes.append({QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0')), QString()});
    }
    notes[19].text = QStringLiteral("[[n18]]");
    const KesMemoryGraph graph = KesMemoryGraph::build(std::nullopt, notes, {}, QStringLiteral("[[n17"));
    ASSERT_EQ(graph.nodes.size(), 18);
    QStringList ids;
    for (const auto& node : graph.nodes) {
        ids.append(node.id);
    }
    EXPECT_EQ(ids.mid(1, 3), (QStringList{"n00", "n01", "n02"}));
    EXPECT_TRUE(ids.contains(QStringLiteral("n17")));
    EXPECT_TRUE(ids.contains(QStringLiteral("n19")));
    EXPECT_FALSE(ids.contains(QStringLiteral("n15")));
    EXPECT_EQ(ids.last(), QStringLiteral("n19"));
}

TEST(MemoryGraph, GivesEveryNodeItsOwnID)
{
    const KesMemoryGraph graph = KesMemoryGraph::build(
        Note{QStringLiteral("Kes"), QString()},
        {{QStringLiteral("Kes"), QString()}, {QStringLiteral("@сейчас"), QString()}}, {}, QString());
    QSet<QString> ids;
    for (const auto& node : graph.nodes) {
        EXPECT_FALSE(ids.contains(node.id)) << node.id.toStdString();
        ids.insert(node.id);
    }
}

TEST(MemoryGraph, ReadsTheVaultLeavingOutTheNoteInProgress)
{
    QTemporaryDir dir;
    KesMemory memory(dir.path());
    EXPECT_EQ(KesMemoryGraph::read(memory, QString()).nodes.size(), 1);

    ASSERT_TRUE(memory.prepare());
    writeText(memory.sessions() + QStringLiteral("/2025-01-02 10-00.md"),
              QStringLiteral("говорили про [[Проект]]"));
    writeText(memory.sessions() + QStringLiteral("/2025-01-01 10-00.md"), QStringLiteral("[[Kes]]"));
    writeText(memory.knowledge() + QStringLiteral("/Проект.md"), QString());
    QFile bad(memory.knowledge() + QStringLiteral("/Битый.md"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("\xff\xfe");
    bad.close();
    const KesMemoryGraph graph = KesMemoryGraph::read(memory, QStringLiteral("сейчас"));
    QStringList ids;
    for (const auto& node : graph.nodes) {
        ids.append(node.id);
    }
    EXPECT_EQ(ids, (QStringList{"@сейчас", "Kes", "Проект", "2025-01-01 10-00"}));
    EXPECT_TRUE(graph.edges.contains(QStringList{"@сейчас", "Проект"}));
}

} // namespace
