/*
 * Runs ClaudeJournal against a temporary folder and inspects the files it leaves: which day's file
 * a record lands in, what it looks like and who may read it. Two further tests cover the removal
 * of old files when a journal is constructed and a folder that cannot be created. The first test
 * drives the date through an injected clock, while the removal test uses the real one, because it
 * depends on file modification times.
 */
#include "Services/CodingAgents/Drivers/ClaudeJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Splitting "a\nb\n" gives "a", "b" and an empty tail, and the tail is dropped. Blank lines in the
// middle stay, but a last line without its line feed would be lost. An unreadable file gives an
// empty list.
QByteArrayList lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArrayList result = file.readAll().split('\n');
    result.removeLast(); // after the last line feed
    return result;
}

// Creates the file empty, or truncates it. The time is set while the file is open, as setFileTime
// requires. A failed ASSERT leaves only this helper, and the calling test goes on.
void touch(const QString& path, const QDateTime& modified)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

class ClaudeJournalFolder : public ::testing::Test
{
protected:
    QString day(const QString& name) const
    {
        return m_dir.filePath(QStringLiteral("journal/") + name + QStringLiteral(".jsonl"));
    }

    // Must stay declared before m_journal, whose initializer already uses it.
    QTemporaryDir m_dir;
    QString m_journal = m_dir.filePath(QStringLiteral("journal"));
    // Local time, one second before midnight, so a small step crosses into the next day.
    QDateTime m_now = QDateTime(QDate(2026, 3, 9), QTime(23, 59, 59));
};

TEST_F(ClaudeJournalFolder, RecordsGoToTheirLocalDayAppendedAndPrivate)
{
    // The folder and one day file exist beforehand with default permissions. The checks at the end
    // therefore also cover a folder the journal did not create, and the old line must survive.
    ASSERT_TRUE(QDir().mkpath(m_journal));
    {
        QFile earlier(day(QStringLiteral("2026-03-09")));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier\n");
    }
    // The clock reads the member at each call, so changing m_now later moves this same journal to
    // another day.
    ClaudeJournal journal(m_journal, [this] { return m_now; });
    journal.raw("not json {");
    journal.raw({});
    journal.note(QStringLiteral("interrupt"));
    // The caller's fields include "kes" and "at", which the journal writes itself; its own values
    // must win over these.
    journal.note(QStringLiteral("answer"), {{QStringLiteral("text"), QStringLiteral("строка\nвторая")},
                                            {QStringLiteral("kes"), QStringLiteral("чужое")},
                                            {QStringLiteral("at"), 5}});
    m_now = m_now.addSecs(2); // past local midnight
    journal.raw("next day");

    const QByteArrayList first = lines(day(QStringLiteral("2026-03-09")));
    // One earlier line, two raw ones (the empty one counts) and two notes. The ASSERT also guards
    // the indexing below.
    ASSERT_EQ(first.size(), 5);
    EXPECT_EQ(first[0], "earlier");
    EXPECT_EQ(first[1], "not json {");
    EXPECT_EQ(first[2], "");
    const QJsonObject interrupt = QJsonDocument::fromJson(first[3]).object();
    EXPECT_EQ(interrupt.keys(), (QStringList{QStringLiteral("at"), QStringLiteral("kes")}));
    EXPECT_EQ(interrupt.value(QStringLiteral("kes")).toString(), QStringLiteral("interrupt"));
    // m_now has moved on by two seconds since the note, hence the subtraction. The stamp is in UTC
    // although the file is named after the local day.
    EXPECT_EQ(interrupt.value(QStringLiteral("at")).toString(),
              m_now.addSecs(-2).toUTC().toString(Qt::ISODate));
    EXPECT_TRUE(interrupt.value(QStringLiteral("at")).toString().endsWith(QLatin1Char('Z')));
    const QJsonObject answer = QJsonDocument::fromJson(first[4]).object();
    EXPECT_EQ(answer.value(QStringLiteral("kes")).toString(), QStringLiteral("answer"));
    EXPECT_EQ(answer.value(QStringLiteral("text")).toString(), QStringLiteral("строка\nвторая"));
    EXPECT_TRUE(answer.value(QStringLiteral("at")).isString());

    EXPECT_EQ(lines(day(QStringLiteral("2026-03-10"))), QByteArrayList{"next day"});
    const auto shared =
        QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    EXPECT_EQ(QFileInfo(day(QStringLiteral("2026-03-10"))).permissions() & shared,
              QFileDevice::Permissions{});
    // For a folder the execute bits matter too, since they let others pass through it.
    EXPECT_EQ(QFileInfo(m_journal).permissions() & (shared | QFileDevice::ExeGroup | QFileDevice::ExeOther),
              QFileDevice::Permissions{});
}

TEST_F(ClaudeJournalFolder, KeepsSevenDaysAfterTheLastWrite)
{
    ASSERT_TRUE(QDir().mkpath(m_journal));
    const QDateTime now = QDateTime::currentDateTime();
    // A minute past the limit, so the test does not hinge on the exact boundary.
    touch(day(QStringLiteral("old")), now.addSecs(-ClaudeJournal::kKeepSeconds - 60));
    touch(day(QStringLiteral("week-less-a-day")), now.addDays(-6));
    // Age goes by modification time, not by name: a 2020 name written to yesterday stays.
    touch(day(QStringLiteral("2020-01-01")), now.addDays(-1));
    // Far too old, but not a .jsonl file, so it is left alone.
    touch(m_dir.filePath(QStringLiteral("journal/notes.txt")), now.addDays(-30));
    ClaudeJournal journal(m_journal);
    EXPECT_FALSE(QFile::exists(day(QStringLiteral("old"))));
    EXPECT_TRUE(QFile::exists(day(QStringLiteral("week-less-a-day"))));
    EXPECT_TRUE(QFile::exists(day(QStringLiteral("2020-01-01"))));
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("journal/notes.txt"))));
}

TEST_F(ClaudeJournalFolder, AnUnwritableFolderIsSilent)
{
    // A plain file where the parent folder should be makes creating the journal folder impossible,
    // whatever rights the test runs with.
    QFile blocker(m_dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ClaudeJournal journal(m_dir.filePath(QStringLiteral("file/journal")));
    journal.raw("x");
    journal.note(QStringLiteral("exit"));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("file/journal"))));
}

} // namespace
