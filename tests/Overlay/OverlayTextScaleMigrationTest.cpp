/*
 * Runs the text scale migration against a settings file in a temporary directory, then runs it
 * again to show that the flag it leaves behind stops a second conversion.
 */
#include "Features/Indicator/OverlayTextScaleMigration.h"

#include "Features/Indicator/OverlayTextScale.h"

#include "Platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

struct MigrationCase
{
    // An empty optional means that the key is not written at all, which differs from a stored 0.
    std::optional<qint64> stored;
    std::optional<qint64> migrated;

    friend void PrintTo(const MigrationCase& c, std::ostream* out)
    {
        *out << (c.stored ? std::to_string(*c.stored) : "absent");
    }
};

class TextScaleMigrationTest : public ::testing::TestWithParam<MigrationCase>
{
protected:
    // Declared before m_defaults, whose path lies inside this directory; the directory is
    // therefore also removed last.
    QTemporaryDir m_dir;
    UserDefaults m_defaults{m_dir.filePath("Kestro.conf")};
};

} // namespace

TEST_P(TextScaleMigrationTest, ConvertsTheOldScaleOnce)
{
    const MigrationCase& c = GetParam();
    if (c.stored) {
        m_defaults.setValue(OverlayTextScale::key(), *c.stored);
    }

    OverlayTextScaleMigration::migrate(m_defaults);

    EXPECT_EQ(m_defaults.intValue(OverlayTextScale::key()), c.migrated);
    // The flag is set in every case, even when there was no value to convert.
    EXPECT_EQ(m_defaults.boolValue(OverlayTextScaleMigration::kMigratedKey), true);

    // A second launch converts nothing again.
    OverlayTextScaleMigration::migrate(m_defaults);
    EXPECT_EQ(m_defaults.intValue(OverlayTextScale::key()), c.migrated);
}

// Values are divided by 1.3 and held between 100 and 200: 195 becomes 150, 60 would be 46 and
// rises to 100, 300 would be 230 and stops at 200. Zero and an absent key stay as they are.
INSTANTIATE_TEST_SUITE_P(Values, TextScaleMigrationTest,
                         ::testing::Values(MigrationCase{130, 100}, MigrationCase{156, 120},
                                           MigrationCase{195, 150}, MigrationCase{60, 100},
                                           MigrationCase{300, 200}, MigrationCase{0, 0},
                                           MigrationCase{std::nullopt, std::nullopt}));
