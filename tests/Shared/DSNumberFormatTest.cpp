/*
 * Checks the text that the DSNumberFormat functions produce from a double. Most checks are rows of
 * one table: a row carries a function pointer, an input and the expected string, and a single
 * parameterised body calls the pointer and compares. The rows concentrate on the edges: rounding
 * ties, signs that vanish, the ends of the 64-bit range, NaN and infinity. A separate test changes
 * the C numeric locale, which is state of the whole process, and puts it back afterwards.
 */
#include "Shared/Styles/DSNumberFormat.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct FormatCase
{
    const char* name;
    // A plain function pointer lets formatters of the same signature share one table; a formatter
    // with extra parameters would not fit here.
    QString (*format)(double);
    double input;
    QString expected;
};

// U+2212, the true minus sign. The grouped rows expect it, while hoursDecimal is expected to keep
// the ASCII hyphen, so the two must not be swapped.
const QString kMinus = QStringLiteral("\u2212");

class DSNumberFormatTable : public ::testing::TestWithParam<FormatCase>
{};

TEST_P(DSNumberFormatTable, FormatsAsTheTableSays)
{
    // The row's name is streamed into the failure message because the generated test name holds
    // just an index.
    const FormatCase& c = GetParam();
    EXPECT_EQ(c.format(c.input), c.expected) << c.name;
}

// Ties differ between functions: grouped turns 2.5 into 3 and -2.5 into minus 3, away from zero,
// while hoursDecimal turns -1.25 into -1.2. The sign follows the rounded value, so -0.4 gives a
// bare 0. hoursMinutes rounds before it splits: 59.5 becomes 60 minutes and so 1 hour 00, not 0
// hours 60. The 64-bit minimum is exact as a double and is still formatted; 1e19 lies beyond the
// range and gives kUnavailable. GoogleTest names allow no spaces, hence the index.
INSTANTIATE_TEST_SUITE_P(
    Figures, DSNumberFormatTable,
    ::testing::Values(
        FormatCase{"grouped 0", &DSNumberFormat::grouped, 0, QStringLiteral("0")},
        FormatCase{"grouped 999", &DSNumberFormat::grouped, 999, QStringLiteral("999")},
        FormatCase{"grouped 1000", &DSNumberFormat::grouped, 1000, QStringLiteral("1 000")},
        FormatCase{"grouped 1234567", &DSNumberFormat::grouped, 1234567, QStringLiteral("1 234 567")},
        FormatCase{"grouped 12345.5 rounds up", &DSNumberFormat::grouped, 12345.5, QStringLiteral("12 346")},
        FormatCase{"grouped 2.5 half away", &DSNumberFormat::grouped, 2.5, QStringLiteral("3")},
        FormatCase{"grouped -2.5 half away", &DSNumberFormat::grouped, -2.5, kMinus + QStringLiteral("3")},
        FormatCase{"grouped -1234", &DSNumberFormat::grouped, -1234, kMinus + QStringLiteral("1 234")},
        FormatCase{"grouped -0.4 has no sign", &DSNumberFormat::grouped, -0.4, QStringLiteral("0")},
        FormatCase{"grouped 100000", &DSNumberFormat::grouped, 100000, QStringLiteral("100 000")},
        FormatCase{"grouped int64 min", &DSNumberFormat::grouped, -9223372036854775808.0,
                   kMinus + QStringLiteral("9 223 372 036 854 775 808")},
        FormatCase{"grouped out of range", &DSNumberFormat::grouped, 1e19, DSNumberFormat::kUnavailable},
        FormatCase{"grouped NaN", &DSNumberFormat::grouped, std::numeric_limits<double>::quiet_NaN(),
                   DSNumberFormat::kUnavailable},
        FormatCase{"grouped infinity", &DSNumberFormat::grouped, std::numeric_limits<double>::infinity(),
                   DSNumberFormat::kUnavailable},
        FormatCase{"hoursDecimal 12.34", &DSNumberFormat::hoursDecimal, 12.34, QStringLiteral("12.3ч")},
        FormatCase{"hoursDecimal 0", &DSNumberFormat::hoursDecimal, 0, QStringLiteral("0.0ч")},
        FormatCase{"hoursDecimal negative keeps hyphen", &DSNumberFormat::hoursDecimal, -1.25,
                   QStringLiteral("-1.2ч")},
        FormatCase{"hoursDecimal large is not grouped", &DSNumberFormat::hoursDecimal, 12345.67,
                   QStringLiteral("12345.7ч")},
        FormatCase{"hoursMinutes 125", &DSNumberFormat::hoursMinutes, 125, QStringLiteral("2ч 05м")},
        FormatCase{"hoursMinutes 59.5 rounds to an hour", &DSNumberFormat::hoursMinutes, 59.5,
                   QStringLiteral("1ч 00м")},
        FormatCase{"hoursMinutes 0", &DSNumberFormat::hoursMinutes, 0, QStringLiteral("0ч 00м")},
        FormatCase{"hoursMinutes NaN", &DSNumberFormat::hoursMinutes,
                   std::numeric_limits<double>::quiet_NaN(), DSNumberFormat::kUnavailable}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return "case" + std::to_string(info.index); });

TEST(DSNumberFormat, DecimalPointIgnoresTheDesktopLocale)
{
    // A null locale argument queries the current setting without changing it.
    const char* previous = setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because a later setlocale call may overwrite the buffer behind the
    // returned pointer.
    const std::string saved = previous ? previous : "C";
    // A locale with a decimal comma, when installed; the result must not change either way.
    setlocale(LC_NUMERIC, "ru_RU.UTF-8");
    // An EXPECT rather than an ASSERT, so a failure still goes on to restore the locale.
    EXPECT_EQ(DSNumberFormat::hoursDecimal(12.34), QStringLiteral("12.3ч"));
    setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
