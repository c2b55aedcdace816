/*
 * Checks how the dictation history is loaded, trimmed, saved and protected, using a JSON file in a
 * temporary folder and a clock that the test sets. Most tests write a file, open a store, which
 * loads it while being built, and compare the records in memory with those on disk. Saves finish
 * in the background, so waitForSaves() must come between add() and a look at the file. The later
 * tests put a full disk, a link, a pipe or an oversized file in the way and check that the old
 * bytes survive.
 */
#include "Services/Storage/TranscriptionStore.h"

#include "Models/TranscriptionRetention.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "SmallDisk.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Collects the store's log lines for the duration of a test.
class LogCapture
{
public:
    // A Qt message handler is a plain function pointer, so the lambda can capture nothing and the
    // lines live in a static list. Only one capture may therefore be alive at a time. It must be
    // created before the action whose lines are wanted. Messages of other categories are swallowed
    // while it is installed.
    LogCapture()
    {
        s_lines.clear();
        m_previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
                if (QLatin1String(context.category) == QLatin1String("kestro.TranscriptionStore")) {
                    s_lines.append(text);
                }
            });
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }

    static QStringList lines() { return s_lines; }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

class TranscriptionStoreTest : public ::testing::Test
{
protected:
    QString folder() const { return m_dir.filePath(QStringLiteral("Kestro")); }
    QString file() const { return folder() + QStringLiteral("/transcriptions.json"); }

    // Builds a store that loads whatever is in the folder at that moment. The clock reads m_now at
    // each call, so changing m_now later moves the time of a store that is already open. The
    // lambda holds the fixture's pointer, so the store must not outlive the test.
    std::unique_ptr<TranscriptionStore> open()
    {
        return std::make_unique<TranscriptionStore>(folder(), [this] { return m_now; });
    }

    // Taken from the same function that defines the retention rule, so the edge cases follow it if
    // the rule changes.
    QDateTime cutoff() const { return TranscriptionRetention::cutoff(m_now); }

    // A failed ASSERT leaves only this helper, and the calling test goes on. The file is closed on
    // return, so a store opened next sees every byte.
    void writeFile(const QByteArray& bytes)
    {
        QDir().mkpath(folder());
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    void writeRecords(const QList<TranscriptionRecord>& records)
    {
        QJsonArray array;
        for (const auto& record : records) {
            array.append(record.toJson());
        }
        writeFile(QJsonDocument(array).toJson(QJsonDocument::Compact));
    }

    // Gives an empty array both for a file that can't be opened and for an empty one.
    QByteArray readFile() const
    {
        QFile in(file());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    static TranscriptionRecord record(const QDateTime& date, const QString& text)
    {
        return TranscriptionRecord{QUuid::createUuid(), date, 1, text};
    }

    static QStringList texts(const QList<TranscriptionRecord>& records)
    {
        QStringList result;
        for (const auto& record : records) {
            result.append(record.text);
        }
        return result;
    }

    QTemporaryDir m_dir;
    // Fixed at noon, which leaves room for the tests to step back minutes or an hour without
    // crossing midnight.
    QDateTime m_now = QDateTime(QDate(2026, 3, 31), QTime(12, 0));
};

TEST_F(TranscriptionStoreTest, AddKeepsTheTextAsGivenAndSkipsBlankText)
{
    auto store = open();
    store->add(3, QStringLiteral(" \t\n "));
    store->waitForSaves();
    EXPECT_TRUE(store->records().isEmpty());
    // Skipped text must not cause a save either: no file appears.
    EXPECT_FALSE(QFile::exists(file()));

    LogCapture log;
    store->add(4, QStringLiteral("  héllo 👍🏽 "));
    store->waitForSaves();
    ASSERT_EQ(store->records().size(), 1);
    EXPECT_EQ(store->records()[0].text, QStringLiteral("  héllo 👍🏽 "));
    EXPECT_EQ(store->records()[0].durationSeconds, 4);
    // The count is of characters as a reader sees them: 2 spaces, 5 letters, 1 space, the emoji
    // with its skin tone as 1, and a last space make 10. QString::size() would give 13, since that
    // emoji takes 4 UTF-16 units.
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("TranscriptionStore: saved record (10 chars)")});

    const QJsonArray saved = QJsonDocument::fromJson(readFile()).array();
    ASSERT_EQ(saved.size(), 1);
    const QString id = saved[0].toObject().value(QLatin1String("id")).toString();
    // QUuid::toString() writes lower case, so the upper-case form in the file is a deliberate step
    // of the format. The next check shows that it reads back as the same id.
    EXPECT_EQ(id, id.toUpper());
    EXPECT_EQ(open()->records()[0].id, store->records()[0].id);
}

TEST_F(TranscriptionStoreTest, KeepsTheStartOfTheSeventhDayAndDropsTheSecondBefore)
{
    // The limit itself is still kept, and one second earlier is dropped. A date ahead of the clock
    // is neither dropped nor changed, and sorts first.
    writeRecords({record(cutoff(), "edge"), record(cutoff().addSecs(-1), "too old"),
                  record(m_now.addDays(2), "future")});
    auto store = open();
    EXPECT_EQ(texts(store->records()), (QStringList{"future", "edge"}));
    EXPECT_EQ(texts(open()->records()), (QStringList{"future", "edge"}));
}

TEST_F(TranscriptionStoreTest, AddAtTheCapDropsTheOldestAndPutsTheNewRecordFirst)
{
    QList<TranscriptionRecord> full;
    for (int i = 0; i < 100; ++i) {
        // One minute apart, the oldest is 99 minutes before noon, so age removes nothing and only
        // the cap of 100 applies.
        full.append(record(m_now.addSecs(-60 * i), QString::number(i)));
    }
    writeRecords(full);
    auto store = open();
    // A clock set back: the new record still goes first.
    m_now = m_now.addSecs(-3600);
    store->add(1, QStringLiteral("new"));
    store->waitForSaves();

    const auto records = store->records();
    ASSERT_EQ(records.size(), 100);
    EXPECT_EQ(records.front().text, QLatin1String("new"));
    // "99" was the oldest and made room; "98" is now last.
    EXPECT_EQ(records.back().text, QLatin1String("98"));
}

TEST_F(TranscriptionStoreTest, LoadSortsNewestFirstAndRewritesOnlyWhenTrimmed)
{
    writeRecords({record(m_now.addSecs(-30), "b"), record(m_now, "a"), record(m_now.addSecs(-90), "c")});
    const QByteArray unordered = readFile();
    EXPECT_EQ(texts(open()->records()), (QStringList{"a", "b", "c"}));
    // A wrong order alone is put right in memory only, and the file keeps its bytes.
    EXPECT_EQ(readFile(), unordered);

    QList<TranscriptionRecord> many;
    for (int i = 0; i < 150; ++i) {
        // All 150 lie within 149 seconds of the clock, so the cut to 100 comes from the cap and
        // not from age.
        many.append(record(m_now.addSecs(-i), QString::number(i)));
    }
    writeRecords(many);
    // Installed before open(), because both expected lines are written during the load.
    LogCapture log;
    const auto store = open();
    store->waitForSaves();
    EXPECT_EQ(store->records().size(), 100);
    EXPECT_EQ(QJsonDocument::fromJson(readFile()).array().size(), 100);
    EXPECT_EQ(log.lines(),
              (QStringList{QStringLiteral("TranscriptionStore: trimmed on load 150 → 100 (last 7 days)"),
                           QStringLiteral("TranscriptionStore: loaded 100 records")}));
}

TEST_F(TranscriptionStoreTest, AnUndecodableFileIsMovedAsideNotOverwritten)
{
    QJsonObject incomplete = record(m_now, "kept").toJson();
    // One record is intact and one lacks a required field. The intact one is not loaded alone: the
    // whole file counts as undecodable.
    incomplete.remove(QLatin1String("durationSeconds"));
    const QByteArray damaged = QJsonDocument(QJsonArray{record(m_now, "x").toJson(), incomplete}).toJson();
    writeFile(damaged);

    auto store = open();
    EXPECT_TRUE(store->records().isEmpty());
    // This save writes to the usual name, so it would replace the damaged file if that had not
    // been moved first.
    store->add(2, QStringLiteral("after"));
    store->waitForSaves();

    const QStringList asides =
        QDir(folder()).entryList({QStringLiteral("transcriptions.json.bad-*")}, QDir::Files);
    ASSERT_EQ(asides.size(), 1);
    QFile aside(QDir(folder()).filePath(asides[0]));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), damaged);
    EXPECT_EQ(texts(open()->records()), QStringList{"after"});
}

} // namespace

// A dictation finished on a full disk: the file keeps every record it had, the person is told, and
// the records written nowhere yet go out with the next save once there is room.
TEST(TranscriptionStoreFullDiskTest, KeepsTheSavedHistoryAndReportsTheFailedSave)
{
    KESTRO_RUN_ON_SMALL_DISK(64);
    const QString folder = SmallDisk::folder() + QStringLiteral("/Kestro");
    const QDateTime now(QDate(2026, 3, 31), QTime(12, 0));
    TranscriptionStore store(folder, [now] { return now; });
    store.add(2, QStringLiteral("первая"));
    store.waitForSaves();
    store.add(2, QStringLiteral("вторая"));
    store.waitForSaves();
    // Taken after both saves are complete and before the disk is filled, as the state that the
    // failed save must leave untouched.
    const QByteArray saved = [&] {
        QFile in(store.fileURL());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }();
    ASSERT_FALSE(saved.isEmpty());
    QStringList messages;
    QObject::connect(&store, &TranscriptionStore::saveFailed,
                     [&](const QString& text) { messages.append(text); });
    const QString filler = SmallDisk::fill(SmallDisk::folder());

    // The long text makes this save need over 8 KB more than the previous one.
    store.add(2, QString(8192, QLatin1Char('x')));
    store.waitForSaves();

    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains(QStringLiteral("нет места"))) << messages.front().toStdString();
    // Memory and file now differ on purpose: the store holds three records, the file two.
    EXPECT_EQ(store.records().size(), 3);
    QFile in(store.fileURL());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Byte for byte the same, so a failed save neither truncates the file nor leaves part of the
    // new content in it.
    EXPECT_EQ(in.readAll(), saved);
    in.close();
    EXPECT_EQ(TranscriptionStore(folder, [now] { return now; }).records().size(), 2);

    ASSERT_TRUE(QFile::remove(filler));
    store.add(2, QStringLiteral("четвёртая"));
    store.waitForSaves();
    // Each save writes the whole list, so this one carries the long record that failed before: 2
    // saved + 1 failed + 1 new = 4.
    EXPECT_EQ(TranscriptionStore(folder, [now] { return now; }).records().size(), 4);
}

// What is at the history's place is not a history: the start goes on with an empty one at once,
// and whatever was there is left for the person (moved aside, or untouched when it is a link).
TEST_F(TranscriptionStoreTest, AHistoryThatIsNoPlainFileOfAHistorysSizeIsSetAside)
{
    QDir().mkpath(folder());
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), file()));
    auto linked = open();
    EXPECT_TRUE(linked->records().isEmpty());
    EXPECT_FALSE(QFileInfo(file()).isSymLink()) << "the link is moved aside";
    // The store goes first, so that it is no longer working in the folder while the folder is
    // emptied.
    linked.reset();
    // QDir::System is needed because a link to a device does not count as a plain file and
    // QDir::Files alone would miss it.
    for (const QString& entry : QDir(folder()).entryList(QDir::Files | QDir::System)) {
        QFile::remove(QDir(folder()).filePath(entry));
    }

    ASSERT_EQ(::mkfifo(QFile::encodeName(file()).constData(), 0600), 0);
    EXPECT_TRUE(open()->records().isEmpty()) << "a pipe never blocks the start";
    QFile::remove(file());

    // Valid JSON, but more than any history can hold.
    QByteArray huge = "[";
    // The compact array without its leading "[" is one object followed by "]". Each pass drops
    // that "]" and adds a comma instead.
    const QByteArray one = QJsonDocument(QJsonArray{record(m_now, QString(1000, 'a')).toJson()})
                               .toJson(QJsonDocument::Compact)
                               .mid(1);
    while (huge.size() <= TranscriptionStore::kMaxFileBytes) {
        huge += one.chopped(1) + ',';
    }
    // The last comma gives way to the closing bracket, so the length stays as the loop left it: at
    // least one byte over the limit.
    huge.chop(1);
    huge += ']';
    writeFile(huge);
    auto large = open();
    EXPECT_TRUE(large->records().isEmpty());
    large->add(1, QStringLiteral("после"));
    large->waitForSaves();
    // QDir::Files lists no pipes, so only the oversized history can be counted here.
    const QStringList aside =
        QDir(folder()).entryList({QStringLiteral("transcriptions.json.bad-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    // The full size shows that the file was moved whole, not cut down to the limit.
    EXPECT_EQ(QFileInfo(QDir(folder()).filePath(aside.front())).size(), huge.size());
    EXPECT_EQ(texts(open()->records()), QStringList{QStringLiteral("после")});
}
