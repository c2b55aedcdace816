/*
 * Checks how a number is read from JSON that may hold it either as a number or as a string. Two
 * parameterised suites list what is accepted and what is refused, both feeding JSON text through
 * jsonValue() into decode(). A separate test calls the text parser directly under a German locale.
 */
#include "Models/API/FlexDouble.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <clocale>

namespace {

// Each case is the JSON text of one value, as it would stand in a server reply.
QJsonValue jsonValue(const char* json)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + json + "]");
    return document.array().at(0);
}

struct Accepted
{
    const char* json;
    double expected;
};

// GoogleTest finds this overload by the type's namespace and prints the JSON text in failure
// messages instead of raw bytes.
void PrintTo(const Accepted& accepted, std::ostream* out)
{
    *out << accepted.json;
}

class FlexDoubleAccepts : public ::testing::TestWithParam<Accepted>
{};

TEST_P(FlexDoubleAccepts, ReadsTheNumber)
{
    const auto result = FlexDouble::decode(jsonValue(GetParam().json));
    ASSERT_TRUE(result.has_value()) << GetParam().json;
    EXPECT_DOUBLE_EQ(result->value, GetParam().expected);
}

// Strings may carry a sign, an exponent or hexadecimal form: "0x1p4" is 1 * 2^4 = 16.
INSTANTIATE_TEST_SUITE_P(NumbersAndNumericStrings, FlexDoubleAccepts,
                         ::testing::Values(Accepted{"12", 12.0}, Accepted{"0.25", 0.25}, Accepted{"-3", -3.0},
                                           Accepted{"\"0.25\"", 0.25}, Accepted{"\"12\"", 12.0},
                                           Accepted{"\"-3\"", -3.0}, Accepted{"\"+1.5\"", 1.5},
                                           Accepted{"\"1e3\"", 1000.0}, Accepted{"\"12.5\"", 12.5},
                                           Accepted{"\"0x1p4\"", 16.0}));

class FlexDoubleRejects : public ::testing::TestWithParam<const char*>
{};

TEST_P(FlexDoubleRejects, WithTheTypeMismatchMessage)
{
    const auto result = FlexDouble::decode(jsonValue(GetParam()));
    ASSERT_FALSE(result.has_value()) << GetParam();
    EXPECT_EQ(result.error().message, QLatin1String("Expected Double or numeric String"));
}

// The whole string has to be the number, so a space at either end, a comma or a unit refuses it.
// Booleans and null are refused too and are not read as 0 or 1.
INSTANTIATE_TEST_SUITE_P(EverythingElse, FlexDoubleRejects,
                         ::testing::Values("\"\"", "\" 1.5\"", "\"1.5 \"", "\"1,5\"", "\"1,000\"",
                                           "\"12 min\"", "\"5%\"", "\"abc\"", "true", "false", "{}", "[]",
                                           "null"));

TEST(FlexDoubleTest, IgnoresTheUserLocalesDecimalComma)
{
    // The application runs under the user's locale; a German one must not make "1,5" a number
    // nor stop "1.5" from being one.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale() call may overwrite the text behind the returned
    // pointer.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        GTEST_SKIP() << "no German locale installed";
    }
    const auto comma = FlexDouble::parseWholeText(QStringLiteral("1,5"));
    const auto point = FlexDouble::parseWholeText(QStringLiteral("1.5"));
    // The locale belongs to the whole process, so it is restored before the checks. A failing
    // ASSERT returns at once and would otherwise leave the German locale to later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_FALSE(comma.has_value());
    ASSERT_TRUE(point.has_value());
    EXPECT_DOUBLE_EQ(*point, 1.5);
}

} // namespace
