/*
 * Drives the SQLite-backed cache through its four typed caches, with a real file in a temporary
 * folder that belongs to one test. A test builds a LocalStore on a path, wraps it in a cache
 * object, writes through that and reads back through the same store or through a second one opened
 * on the same file. Where a row must survive an update, its rowid is read straight from the
 * database before and after. The order matters in two ways: a store opens its file at first use,
 * and a first store is closed by its scope before another reopens the path.
 */
#include "Services/Storage/LocalStore.h"
#include "Services/Storage/IntegrationCache.h"
#include "Services/Storage/UsageDailyPointCache.h"
#include "Services/Storage/UsageSnapshotCache.h"
#include "Services/Storage/VoiceCommandCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <sys/stat.h>

namespace {

class LocalStoreTest : public ::testing::Test
{
protected:
    // The "Kestro" folder is not created here. Tests that need something at this path before the
    // store opens must make the folder themselves.
    QString path() const { return m_dir.filePath(QStringLiteral("Kestro/cache.sqlite")); }

    // SQL can't bind identifiers, so the table and column names are spliced into the text and only
    // the key is bound. The result is -1 when the query fails or no row has that key. An unchanged
    // rowid across a write shows that the row was updated rather than deleted and inserted anew.
    static qint64 rowId(LocalStore& store, const QString& table, const QString& keyColumn, const QString& key)
    {
        QSqlQuery query(store.database());
        query.prepare(QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ?").arg(table, keyColumn));
        query.bindValue(0, key);
        if (!query.exec() || !query.next()) {
            return -1;
        }
        return query.value(0).toLongLong();
    }

    // Fills the record by position, so the values must follow the field order of CommandRecord.
    // The name comes from the id ("a" gives "a-name"), which leaves two records with one id
    // differing only in displayName and order.
    static CommandRecord command(const QString& id, const QString& displayName, qint64 order = 0)
    {
        return CommandRecord{id, id + QStringLiteral("-name"), displayName, QStringLiteral("d"), true, order};
    }

    // Takes the rows by value because it sorts them in place. Sorting by id frees the tests from
    // the order in which all() returns rows, so expected lists must be written in id order.
    static QList<CommandRecord> sorted(QList<CachedVoiceCommand> rows)
    {
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        QList<CommandRecord> records;
        for (const auto& row : rows) {
            records.append(row.toRecord());
        }
        return records;
    }

    // Derives the other figures from the word count, so a mixed-up or half-updated row shows. For
    // 12 words they are 12 / 10 = 1, 12 * 2 = 24 and 1; for 5 words the integer division gives 0.
    static UsageDailyPoint point(const QString& day, qint64 words)
    {
        return UsageDailyPoint{day, words, words / 10, words * 2, words > 0 ? 1 : 0};
    }

    QTemporaryDir m_dir;
};

TEST_F(LocalStoreTest, KeepsRowsInTheFileAcrossReopening)
{
    {
        LocalStore store(path());
        ASSERT_FALSE(store.isInMemory());
        VoiceCommandCache(store).replaceCachedCommands({command(QStringLiteral("a"), QStringLiteral("A"))});
    }
    // The first store has been destroyed by the end of its scope, so what is read now can only
    // come from the file.
    LocalStore reopened(path());
    EXPECT_FALSE(reopened.isInMemory());
    EXPECT_EQ(sorted(VoiceCommandCache(reopened).all()), QList<CommandRecord>{command("a", "A")});
}

// The cache is opened when it is first used, not when it is made: the first write and a later
// process's first read still find it.
TEST_F(LocalStoreTest, OpensItsFileAtItsFirstUse)
{
    {
        LocalStore store(path());
        // Nothing may use the store before these two checks, since the first use creates both the
        // folder and the file.
        EXPECT_FALSE(QFileInfo::exists(path()));
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(path()).absolutePath()));
        VoiceCommandCache(store).replaceCachedCommands({command(QStringLiteral("a"), QStringLiteral("A"))});
        // Checked while the store is still alive: the write itself creates the file, not the
        // closing of the store.
        EXPECT_TRUE(QFileInfo::exists(path()));
    }
    LocalStore reopened(path());
    EXPECT_EQ(sorted(VoiceCommandCache(reopened).all()), QList<CommandRecord>{command("a", "A")});
    EXPECT_FALSE(reopened.isInMemory());
}

TEST_F(LocalStoreTest, FallsBackToMemoryAndLeavesAnUnreadableFileInPlace)
{
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("Kestro"))));
    // An SQLite database starts with a fixed header text, so a file of 4096 'x' bytes is rejected
    // as not being a database.
    const QByteArray garbage(4096, 'x');
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    {
        LocalStore store(path());
        // This is the first call on the store, so the answer must already reflect an attempt to
        // open the file.
        EXPECT_TRUE(store.isInMemory());
        VoiceCommandCache cache(store);
        cache.replaceCachedCommands({command(QStringLiteral("a"), QStringLiteral("A"))});
        EXPECT_EQ(cache.all().size(), 1);
    }
    // Read after the store is gone, so a write made while closing would show up here too.
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);
}

// A pipe (whose first read would wait for ever), a link to a device or to another file, or a
// folder at the cache's name: the cache is kept in memory at once and the thing is left alone.
TEST_F(LocalStoreTest, WhatIsNoPlainFileAtItsNameKeepsTheCacheInMemory)
{
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("Kestro"))));
    const QString other = m_dir.filePath(QStringLiteral("other.sqlite"));
    {
        // The link's target is a valid cache holding "x". A store that followed the link would
        // open it without error and list that row, which the emptiness check in the loop would
        // catch.
        LocalStore real(other);
        VoiceCommandCache(real).replaceCachedCommands({command(QStringLiteral("x"), QStringLiteral("X"))});
    }
    const QList<std::function<bool()>> places{
        [&] { return ::mkfifo(QFile::encodeName(path()).constData(), 0600) == 0; },
        [&] { return QFile::link(QStringLiteral("/dev/zero"), path()); },
        [&] { return QFile::link(other, path()); },
        [&] { return QDir().mkpath(path()); },
    };
    int index = 0;
    for (const auto& place : places) {
        ASSERT_TRUE(place()) << index;
        {
            LocalStore store(path());
            EXPECT_TRUE(store.isInMemory()) << index;
            VoiceCommandCache cache(store);
            EXPECT_TRUE(cache.all().isEmpty()) << index;
            cache.replaceCachedCommands({command(QStringLiteral("a"), QStringLiteral("A"))});
            EXPECT_EQ(cache.all().size(), 1) << index;
        }
        // The name must be free before the next place can be made. QFile::remove() deletes a link
        // itself and not its target, while a folder needs the recursive call.
        QFileInfo(path()).isDir() ? QDir(path()).removeRecursively() : QFile::remove(path());
        ++index;
    }
    // Still exactly "x": the "a" written while the link stood at the cache's name did not reach
    // the target.
    LocalStore linkedTo(other);
    EXPECT_EQ(sorted(VoiceCommandCache(linkedTo).all()), QList<CommandRecord>{command("x", "X")});
}

TEST_F(LocalStoreTest, ReplacingCommandsUpdatesInPlaceInsertsAndDeletesByKey)
{
    LocalStore store(path());
    VoiceCommandCache cache(store);
    cache.replaceCachedCommands({command("a", "A"), command("b", "B"), command("c", "C")});
    const qint64 rowA = rowId(store, "CachedVoiceCommand", "id", "a");
    const qint64 rowC = rowId(store, "CachedVoiceCommand", "id", "c");

    // The list drops "b", changes "a", keeps "c" and adds "d", in a new order. Clearing the table
    // and inserting this list would number "c" before "a", so the rowid checks below would fail.
    cache.replaceCachedCommands({command("c", "C"), command("a", "A renamed", 9), command("d", "D")});

    EXPECT_EQ(sorted(cache.all()),
              (QList<CommandRecord>{command("a", "A renamed", 9), command("c", "C"), command("d", "D")}));
    EXPECT_EQ(rowId(store, "CachedVoiceCommand", "id", "a"), rowA);
    EXPECT_EQ(rowId(store, "CachedVoiceCommand", "id", "c"), rowC);

    // An empty list is a full replacement like any other, so it clears the table.
    cache.replaceCachedCommands({});
    EXPECT_TRUE(cache.all().isEmpty());
}

TEST_F(LocalStoreTest, ARepeatedKeyInOneListLeavesOneRowWithTheLaterValues)
{
    LocalStore store(path());
    VoiceCommandCache commands(store);
    // The table is empty at the start, so the second "a" must land on the row that the first one
    // has just added.
    commands.replaceCachedCommands({command("a", "first"), command("b", "B"), command("a", "second")});
    EXPECT_EQ(sorted(commands.all()), (QList<CommandRecord>{command("a", "second"), command("b", "B")}));

    IntegrationCache integrations(store);
    IntegrationRow first{QStringLiteral("n"), QStringLiteral("first")};
    IntegrationRow second{QStringLiteral("n"), QStringLiteral("second")};
    // The two rows differ in title and config, and the comparison below covers the whole row, so a
    // mix of both would fail.
    second.config = QJsonObject{{"k", true}};
    integrations.replaceCachedIntegrations({first, second});
    const auto rows = integrations.all();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].asRow(), second);
}

TEST_F(LocalStoreTest, ReplacingIntegrationsFollowsTheListByName)
{
    LocalStore store(path());
    IntegrationCache cache(store);
    IntegrationRow notes{QStringLiteral("notes"),
                         QStringLiteral("Notes"),
                         QStringLiteral("d"),
                         QStringLiteral("t"),
                         QStringLiteral("f"),
                         true,
                         QJsonObject{{"folder", "inbox"}},
                         QJsonObject{{"type", "object"}}};
    IntegrationRow mail{QStringLiteral("mail"), QStringLiteral("Mail")};
    cache.replaceCachedIntegrations({notes, mail});
    const qint64 notesRow = rowId(store, "CachedIntegration", "name", "notes");

    notes.isEnabled = false;
    // An empty object is a value to store: it must overwrite the "inbox" config, not count as "no
    // change".
    notes.config = QJsonObject{};
    cache.replaceCachedIntegrations({notes});

    const auto rows = cache.all();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].asRow(), notes);
    EXPECT_EQ(rowId(store, "CachedIntegration", "name", "notes"), notesRow);
}

TEST_F(LocalStoreTest, DailyPointsMergeByDayAndNeverDelete)
{
    LocalStore store(path());
    UsageDailyPointCache cache(store);
    cache.upsertDailyPoints({point("2025-02-28", 5), point("2025-03-01", 10), point("2025-03-02", 20)});
    const qint64 firstOfMarch = rowId(store, "CachedUsageDailyPoint", "day", "2025-03-01");

    // Two months in one batch, one day twice: the later figures win.
    cache.upsertDailyPoints({point("2025-03-01", 11), point("2025-04-01", 40), point("2025-03-01", 12)});
    // Unlike the replace calls of the other caches, an empty batch here changes nothing.
    cache.upsertDailyPoints({});

    // The range includes its first day and leaves out 2025-02-28 and 2025-04-01. The points come
    // back in day order, on which the indexes below rely.
    const auto march = cache.points(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-31"));
    ASSERT_EQ(march.size(), 2);
    EXPECT_EQ(march[0].day, QLatin1String("2025-03-01"));
    EXPECT_EQ(march[0].wordsUsed, 12);
    // 12 * 2 = 24, so the repeated day replaced the whole point and not only its word count.
    EXPECT_EQ(march[0].durationSeconds, 24);
    EXPECT_EQ(march[1].wordsUsed, 20);
    EXPECT_EQ(rowId(store, "CachedUsageDailyPoint", "day", "2025-03-01"), firstOfMarch);
    // Five distinct writes beyond the repeats are not expected: the days left are 02-28, 03-01,
    // 03-02 and 04-01. The second batch named neither 02-28 nor 03-02, yet both remain.
    EXPECT_EQ(cache.points(QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31")).size(), 4);
}

TEST_F(LocalStoreTest, SnapshotIsOneRowThatKeepsItsDaysUntilReset)
{
    LocalStore store(path());
    UsageSnapshotCache cache(store);
    EXPECT_FALSE(cache.load().has_value());

    cache.save(UsageSummary{100, -1, 12});
    // A summary without the day count updates the other figures but must not erase the 12 saved
    // before.
    cache.save(UsageSummary{150, -1, std::nullopt});

    const auto row = cache.load();
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->id, QLatin1String("singleton"));
    EXPECT_EQ(row->wordsUsed, 150);
    EXPECT_EQ(row->wordsLimit, -1);
    EXPECT_EQ(row->daysUntilReset, 12);
    QSqlQuery count(store.database());
    ASSERT_TRUE(count.exec(QStringLiteral("SELECT COUNT(*) FROM CachedUsageSnapshot")) && count.next());
    EXPECT_EQ(count.value(0).toInt(), 1);

    cache.remove();
    EXPECT_FALSE(cache.load().has_value());
    cache.save(UsageSummary{1, 2, std::nullopt});
    // After remove() there is no earlier row to take a day count from, so the missing value stays
    // missing.
    EXPECT_FALSE(cache.load()->daysUntilReset.has_value());
}

} // namespace
