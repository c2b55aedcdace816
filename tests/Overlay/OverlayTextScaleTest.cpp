/*
 * Covers the overlay's text scale in two parts: the one-time conversion of a stored value, and the
 * factor that the result is drawn with. Both work on a settings file in a temporary directory.
 */
#include "Services/Overlay/OverlayTextScale.h"

#include "Platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

struct MigrationCase
{
    std::optional<qint64> stored;
    // Compared as an optional, so an absent key must stay absent and must not be filled with a
    // default.
    std::optional<qint64> migrated;

    friend void PrintTo(const MigrationCase& c, std::ostream* out)
    {
        *out << (c.stored ? std::to_string(*c.stored) : "absent");
    }
};

class OverlayTextScaleMigrationTest : public ::testing::TestWithParam<MigrationCase>
{
protected:
    // The settings file lies in this directory, so the directory has to be built first and
    // destroyed last.
    QTemporaryDir m_dir;
    UserDefaults m_defaults{m_dir.filePath("Kestro.conf")};
};

} // namespace

TEST_P(OverlayTextScaleMigrationTest, ConvertsTheOldScaleOnce)
{
    const MigrationCase& c = GetParam();
    if (c.stored) {
        m_defaults.setValue(OverlayTextScale::kKey, *c.stored);
    }

    OverlayTextScale::migrate(m_defaults);

    EXPECT_EQ(m_defaults.intValue(OverlayTextScale::kKey), c.migrated);
    // Set whether or not a value was converted, so a value stored later is not mistaken for an old
    // one.
    EXPECT_EQ(m_defaults.boolValue(OverlayTextScale::kMigratedKey), true);

    // A second launch converts nothing again.
    OverlayTextScale::migrate(m_defaults);
    EXPECT_EQ(m_defaults.intValue(OverlayTextScale::kKey), c.migrated);
}

// The old 130 maps to 100, so 156 / 1.3 = 120. A repeated conversion would show: 120 would drop to
// 92 and be raised to 100.
INSTANTIATE_TEST_SUITE_P(Values, OverlayTextScaleMigrationTest,
                         ::testing::Values(MigrationCase{130, 100}, MigrationCase{156, 120},
                                           MigrationCase{195, 150}, MigrationCase{60, 100},
                                           MigrationCase{300, 200}, MigrationCase{0, 0},
                                           MigrationCase{std::nullopt, std::nullopt}));

TEST(OverlayTextScaleTest, TheResultGrowsOnlyAboveOneHundredPercent)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("Kestro.conf"));
    // Nothing is stored yet, and a missing key counts as 100 percent.
    EXPECT_DOUBLE_EQ(OverlayTextScale::factor(defaults), 1.0);
    defaults.setValue(OverlayTextScale::kKey, 150);
    EXPECT_DOUBLE_EQ(OverlayTextScale::factor(defaults), 1.5);
    // A stored 80 is read as a factor of 1.0, so smaller values do not shrink the result.
    defaults.setValue(OverlayTextScale::kKey, 80);
    EXPECT_DOUBLE_EQ(OverlayTextScale::factor(defaults), 1.0);
}
