/*
 * Checks how typed settings live in an INI file: which text counts as a boolean or a number, what
 * reads back after reopening, when valueChanged fires, and what happens when the file is a link or
 * the disk is full. The fixture gives each test a temporary folder of its own. Tests of stored
 * values write through one UserDefaults inside a block and open another on the same path after it,
 * so the values must outlive the object that wrote them.
 */
#include "Platform/UserDefaults.h"

#include "QStringPrinter.h"
#include "SmallDisk.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

class UserDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString filePath() const { return m_dir.filePath(QStringLiteral("Kestro.conf")); }

    // Writes a file as a user or an older version would have left it. Each case gets a file of
    // its own: QSettings shares what it read per file and may not notice a rewrite within the
    // same second.
    QString writeIni(const QString& name, const QByteArray& text)
    {
        const QString path = m_dir.filePath(name + QStringLiteral(".conf"));
        QFile file(path);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so need
        // a void function.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The text reaches the disk when the QFile is destroyed on return, before the caller opens
        // the path.
        file.write(text);
        return path;
    }

    QByteArray readIni() const
    {
        QFile file(filePath());
        // A file that cannot be opened reads as empty, so the caller's checks for contained text
        // fail instead of crashing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

TEST_F(UserDefaultsTest, BooleanKeysCountAsSetOnlyForTrueAndFalse)
{
    struct Case
    {
        QByteArray text;
        std::optional<bool> expected;
    };
    // QVariant's own conversion would turn "yes" and "1" into true. Here they count as unset, so a
    // caller's default applies to them.
    const Case cases[] = {
        {"true", true}, {"false", false}, {"yes", std::nullopt}, {"1", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text.constData());
        const UserDefaults defaults(writeIni(QStringLiteral("bool-") + QString::fromLatin1(row.text),
                                             "[General]\nshowDockIcon=" + row.text + "\n"));

        EXPECT_EQ(defaults.boolValue(QStringLiteral("showDockIcon")), row.expected);
        // The default replaces an unset value but not a stored false: "false" gives false, while
        // "yes" falls back to true.
        EXPECT_EQ(defaults.boolValue(QStringLiteral("showDockIcon"), true), row.expected.value_or(true));
    }
}

TEST_F(UserDefaultsTest, NumberKeysCountAsSetOnlyForNumbers)
{
    struct Case
    {
        QByteArray text;
        std::optional<qint64> integer;
        std::optional<double> number;
    };
    // A fraction is cut to its whole part, so "4.5" reads as 4. The last two rows sit at the edge
    // of the 64-bit range: 9223372036854775808 is one more than the largest qint64 and so no
    // integer, while the same number with a minus sign is exactly the smallest one and is
    // accepted.
    const Case cases[] = {
        {"42", 42, 42.0},
        {"4.5", 4, 4.5},
        {"abc", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        // Numbers past an integer's range are no integer (and never undefined behaviour).
        {"1e300", std::nullopt, 1e300},
        {"-1e300", std::nullopt, -1e300},
        {"9223372036854775808.0", std::nullopt, 9223372036854775808.0},
        {"-9223372036854775808.0", std::numeric_limits<qint64>::min(), -9223372036854775808.0},
    };
    int index = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text.constData());
        const UserDefaults defaults(writeIni(QStringLiteral("number-") + QString::number(index++),
                                             "[General]\ncount=" + row.text + "\n"));

        EXPECT_EQ(defaults.intValue(QStringLiteral("count")), row.integer);
        EXPECT_EQ(defaults.doubleValue(QStringLiteral("count")), row.number);
        // A number out of range falls back to the default just as an unset key does: "1e300" gives
        // -1.
        EXPECT_EQ(defaults.intValue(QStringLiteral("count"), -1), row.integer.value_or(-1));
    }
}

// A settings file that is a link: the settings it named are kept in a private file of our own, and
// what the link named is never written.
TEST_F(UserDefaultsTest, ALinkedSettingsFileIsCopiedAndTheFileItNamedIsLeftAlone)
{
    const QString named = writeIni(QStringLiteral("dotfiles"), "[General]\ncount=7\n");
    // The link is in place before the first UserDefaults is built, so the object meets it on
    // opening.
    ASSERT_TRUE(QFile::link(named, filePath()));
    {
        UserDefaults defaults(filePath());
        EXPECT_EQ(defaults.intValue(QStringLiteral("count")), 7);
        // There is no sync call here, so the end of the block has to be enough to store the 8.
        defaults.setValue(QStringLiteral("count"), 8);
    }
    EXPECT_FALSE(QFileInfo(filePath()).isSymLink());
    EXPECT_EQ(UserDefaults(filePath()).intValue(QStringLiteral("count")), 8);
    QFile original(named);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), QByteArray("[General]\ncount=7\n"));
    // The mask keeps just the read permission for others, so narrowing the named file to a private
    // mode would show up here.
    EXPECT_EQ(original.permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther)
        << "its mode is untouched";
}

TEST_F(UserDefaultsTest, ValuesWrittenByThisProcessReadBackTypedAfterReopening)
{
    {
        UserDefaults defaults(filePath());
        defaults.setValue(QStringLiteral("isSetupComplete"), true);
        defaults.setValue(QStringLiteral("count"), qint64(42));
        defaults.setValue(QStringLiteral("volume"), 0.25);
        defaults.setValue(QStringLiteral("language"), QStringLiteral("ru"));
        defaults.setValue(QStringLiteral("recent"), QStringList{QStringLiteral("a"), QStringLiteral("b c")});
        defaults.sync();
    }
    // The raw text is checked too, since a boolean must be stored as the word true to be read back
    // under the rule for boolean keys.
    const QByteArray ini = readIni();
    EXPECT_TRUE(ini.contains("isSetupComplete=true")) << ini.constData();
    EXPECT_TRUE(ini.contains("count=42")) << ini.constData();

    const UserDefaults reopened(filePath());
    // The getters return optionals, and an unset one is unequal to any plain value, so these
    // checks also prove that the keys are present.
    EXPECT_EQ(reopened.boolValue(QStringLiteral("isSetupComplete")), true);
    EXPECT_EQ(reopened.intValue(QStringLiteral("count")), 42);
    EXPECT_EQ(reopened.doubleValue(QStringLiteral("volume")), 0.25);
    EXPECT_EQ(reopened.stringValue(QStringLiteral("language")), QStringLiteral("ru"));
    // "b c" must come back as one item; splitting the stored text at spaces would give three.
    EXPECT_EQ(reopened.stringListValue(QStringLiteral("recent")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b c")}));
    EXPECT_FALSE(reopened.contains(QStringLiteral("missing")));
    EXPECT_EQ(reopened.stringValue(QStringLiteral("missing")), std::nullopt);
}

TEST_F(UserDefaultsTest, RemovedKeysAreUnsetAfterReopening)
{
    {
        UserDefaults defaults(filePath());
        defaults.setValue(QStringLiteral("isSetupComplete"), true);
        // The key is set and removed before the explicit sync, so the removal must also win over a
        // value written moments earlier.
        defaults.remove(QStringLiteral("isSetupComplete"));
        defaults.sync();
    }
    const UserDefaults reopened(filePath());
    EXPECT_FALSE(reopened.contains(QStringLiteral("isSetupComplete")));
    EXPECT_EQ(reopened.boolValue(QStringLiteral("isSetupComplete")), std::nullopt);
}

TEST_F(UserDefaultsTest, ValueChangedIsEmittedForEveryWriteIncludingEqualOnes)
{
    UserDefaults defaults(filePath());
    QSignalSpy changed(&defaults, &UserDefaults::valueChanged);

    defaults.setValue(QStringLiteral("showDockIcon"), true);
    defaults.setValue(QStringLiteral("showDockIcon"), true);
    defaults.remove(QStringLiteral("showDockIcon"));

    // Two equal writes and one removal make 3: the second write is announced although nothing
    // changed, and remove emits the same signal. No event loop runs here, so each signal is
    // emitted during its call.
    ASSERT_EQ(changed.count(), 3);
    for (const QList<QVariant>& emission : changed) {
        EXPECT_EQ(emission.value(0).toString(), QStringLiteral("showDockIcon"));
    }
}

} // namespace

// A settings write that does not fit the disk keeps the settings file as it was.
TEST(UserDefaultsFullDiskTest, AWriteThatDoesNotFitKeepsTheSettingsFile)
{
    KESTRO_RUN_ON_SMALL_DISK(64);
    const QString path = SmallDisk::folder() + QStringLiteral("/Kestro.conf");
    {
        UserDefaults defaults(path);
        defaults.setValue(QStringLiteral("hotkey"), 97);
    }
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray saved = before.readAll();
    before.close();
    // Guards the final comparison, which two empty files would also pass.
    ASSERT_FALSE(saved.isEmpty());
    // Filled after the first save, so the small value is stored normally and the large one is what
    // meets the full disk.
    SmallDisk::fill(SmallDisk::folder());
    {
        UserDefaults defaults(path);
        // With 200000 characters the new content cannot squeeze into the room the small file
        // already takes.
        defaults.setValue(QStringLiteral("large"), QString(200000, QLatin1Char('x')));
    }
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // Read after the block has ended, so a write made while the object is destroyed is covered
    // too. The whole file must match byte for byte: neither cut short nor partly rewritten.
    EXPECT_EQ(after.readAll(), saved);
}
